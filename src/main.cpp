#include "lib/run_app.hpp"

// The arguments are how the system hands the program the links it is asked to open.
int main(int argc, char** argv) {
  vornik::run_app(argc, argv);
}
