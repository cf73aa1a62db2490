#include "lib/run_app.hpp"

int main() { vornik::run_app(); }
