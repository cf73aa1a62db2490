// Each test runs in a child process with a session bus of its own, so that the process-wide
// bus connection that the reveal uses is that bus's, and nothing is left behind.

#include "platform/gtk/file_reveal.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "commands/download_saving.hpp"
#include "support/child_process.hpp"
#include "support/fake_services.hpp"
#include "support/main_context.hpp"
#include "support/private_session.hpp"

namespace {

constexpr const char* file_manager_name = "org.freedesktop.FileManager1";
constexpr const char* file_manager_path = "/org/freedesktop/FileManager1";
constexpr const char* introspection =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' name='URIs' direction='in'/>"
    "<arg type='s' name='StartupId' direction='in'/></method>"
    "</interface></node>";
constexpr const char* stand_in_flag = "--stand-in-file-manager=";

// Runs the default main context until `done` or ten seconds have passed.
bool spin_until(const std::function<bool()>& done) {
  return vornik::testing::run_until(done, std::chrono::seconds(10));
}

// A file manager of our own: records each ShowItems call, and answers it unless told to keep
// the caller waiting.
struct StandIn {
  std::vector<std::string> calls;  // "<uris, comma-separated> | <startup id>"
  std::vector<GDBusMethodInvocation*> unanswered;
  bool answer = true;
  bool name_owned = false;
  std::function<void()> on_call;
};

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* stand_in = static_cast<StandIn*>(data);
  std::string record = method;
  record += ": ";
  if (g_strcmp0(method, "ShowItems") == 0) {
    GVariantIter* uris = nullptr;
    const gchar* startup_id = nullptr;
    g_variant_get(parameters, "(as&s)", &uris, &startup_id);
    const gchar* uri = nullptr;
    bool first = true;
    while (g_variant_iter_next(uris, "&s", &uri)) {
      if (!first) {
        record += ',';
      }
      record += uri;
      first = false;
    }
    g_variant_iter_free(uris);
    record += " | startup id '" + std::string(startup_id) + "'";
  }
  stand_in->calls.push_back(record);
  if (stand_in->answer) {
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else {
    stand_in->unanswered.push_back(invocation);
  }
  if (stand_in->on_call) {
    stand_in->on_call();
  }
}

// Exports the stand-in and takes the file manager's name on `bus`.
void serve(GDBusConnection* bus, StandIn& stand_in) {
  static const GDBusInterfaceVTable vtable = {on_method_call, nullptr, nullptr, {}};
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
  g_dbus_connection_register_object(bus, file_manager_path, node->interfaces[0], &vtable, &stand_in,
                                    nullptr, nullptr);
  g_dbus_node_info_unref(node);
  g_bus_own_name_on_connection(
      bus, file_manager_name, G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer data) {
        static_cast<StandIn*>(data)->name_owned = true;
      },
      nullptr, &stand_in, nullptr);
}

// A connection of its own, as another program on the same bus would have.
GDBusConnection* separate_connection() {
  return g_dbus_connection_new_for_address_sync(
      vornik::testing::private_bus_address().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

// Where the child that runs a test's body finds its session bus.
struct Bus {
  enum { private_one, none } kind = private_one;
  std::string data_home;  // for a private bus: where it looks for services, when not empty
};

// Runs `body` in a child with its environment set up first, while it has one thread, and a
// fresh session bus unless there is to be none; gives back what it returned.
std::string with_private_bus(const std::function<std::string()>& body, const Bus& bus = {}) {
  return vornik::testing::in_child(
      [&] {
        if (bus.kind == Bus::none) {
          setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vornik-bus", 1);
        } else {
          if (!bus.data_home.empty()) {
            setenv("XDG_DATA_HOME", bus.data_home.c_str(), 1);
          }
          vornik::testing::start_private_session_bus();
        }
        return body();
      },
      vornik::testing::ChildExit::through_exit_handlers);  // stops the bus
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line + "\n";
  }
  return out;
}

TEST(FileReveal, SendsTheEscapedFileUriToTheFileManager) {
  const std::string out = with_private_bus([] {
    StandIn stand_in;
    serve(separate_connection(), stand_in);
    if (!spin_until([&] { return stand_in.name_owned; })) {
      return std::string("stand-in did not get its name");
    }
    vornik::platform::gtk::reveal_in_file_manager(
        "/tmp/Down loads/\xC3\x9C"
        "bung #1%.pdf");
    const std::size_t calls_on_return = stand_in.calls.size();
    spin_until([&] { return !stand_in.calls.empty(); });
    return "on return: " + std::to_string(calls_on_return) + "\n" + joined(stand_in.calls);
  });
  EXPECT_EQ(out,
            "on return: 0\n"
            "ShowItems: file:///tmp/Down%20loads/%C3%9Cbung%20%231%25.pdf | startup id ''\n");
}

// The stand-in never answers; its handler runs on this very thread, so a reveal that waited
// for the answer could not return at all.
TEST(FileReveal, ReturnsWithoutWaitingForASlowFileManager) {
  const std::string out = with_private_bus([] {
    StandIn stand_in;
    stand_in.answer = false;
    serve(separate_connection(), stand_in);
    if (!spin_until([&] { return stand_in.name_owned; })) {
      return std::string("stand-in did not get its name");
    }
    vornik::platform::gtk::reveal_in_file_manager("/tmp/one");
    vornik::platform::gtk::reveal_in_file_manager("/tmp/two");
    spin_until([&] { return stand_in.calls.size() == 2; });
    for (GDBusMethodInvocation* invocation : stand_in.unanswered) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.example.Busy", "busy");
    }
    vornik::testing::run_for(std::chrono::milliseconds(100));
    return joined(stand_in.calls);
  });
  EXPECT_EQ(out,
            "ShowItems: file:///tmp/one | startup id ''\n"
            "ShowItems: file:///tmp/two | startup id ''\n");
}

TEST(FileReveal, NoFileManagerOnTheBusIsIgnored) {
  const std::string out = with_private_bus([] {
    vornik::platform::gtk::reveal_in_file_manager("/tmp/file");
    vornik::testing::run_for(std::chrono::milliseconds(300));
    return std::string("returned");
  });
  EXPECT_EQ(out, "returned");
}

TEST(FileReveal, NoBusAtAllIsIgnored) {
  const std::string out = with_private_bus(
      [] {
        vornik::platform::gtk::reveal_in_file_manager("/tmp/file");
        vornik::testing::run_for(std::chrono::milliseconds(300));
        return std::string("returned");
      },
      {Bus::none, {}});
  EXPECT_EQ(out, "returned");
}

TEST(FileReveal, RelativePathIsNotRevealed) {
  const std::string out = with_private_bus([] {
    StandIn stand_in;
    serve(separate_connection(), stand_in);
    spin_until([&] { return stand_in.name_owned; });
    vornik::platform::gtk::reveal_in_file_manager("relative/file");
    vornik::testing::run_for(std::chrono::milliseconds(300));
    return joined(stand_in.calls);
  });
  EXPECT_EQ(out, "");
}

// When no file manager runs, the bus starts the one that offers the name, and it gets the call.
TEST(FileReveal, TheBusStartsTheFileManager) {
  char pattern[] = "/tmp/vornik-reveal-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string record = dir + "/record";
  std::filesystem::create_directories(dir + "/data/dbus-1/services");
  std::ofstream(dir + "/data/dbus-1/services/org.freedesktop.FileManager1.service")
      << "[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec="
      << std::filesystem::read_symlink("/proc/self/exe").string() << " " << stand_in_flag << record
      << "\n";
  const std::string out = with_private_bus(
      [&] {
        vornik::platform::gtk::reveal_in_file_manager("/tmp/started.txt");
        spin_until([&] { return std::filesystem::exists(record); });
        std::ifstream file(record);
        return std::string(std::istreambuf_iterator<char>(file), {});
      },
      {Bus::private_one, dir + "/data"});
  std::filesystem::remove_all(dir);
  EXPECT_EQ(out, "ShowItems: file:///tmp/started.txt | startup id ''\n");
}

// The shell's road from a save to the file manager, as the GTK shell takes it.
class RevealingServices : public vornik::testing::FakeServices {
 public:
  using FakeServices::FakeServices;
  void reveal_file(const std::string& canonical_path) override {
    FakeServices::reveal_file(canonical_path);
    vornik::platform::gtk::reveal_in_file_manager(canonical_path);
  }
};

// A file manager that never answers holds up neither the save nor its answer.
TEST(FileReveal, SaveAnswersWhileTheFileManagerKeepsItWaiting) {
  char pattern[] = "/tmp/vornik-reveal-home-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string home = pattern;
  std::filesystem::create_directory(home + "/Downloads");
  const std::string out = with_private_bus([&] {
    StandIn stand_in;
    stand_in.answer = false;
    serve(separate_connection(), stand_in);
    spin_until([&] { return stand_in.name_owned; });
    RevealingServices services(vornik::testing::test_context());
    services.home = home;
    auto saved = vornik::save_download(services.handle(), "report #1.pdf", "QUJD");
    std::string result = saved ? "saved " + *saved : "failed " + saved.error();
    result += "\ncalls on return: " + std::to_string(stand_in.calls.size()) + "\n";
    spin_until([&] { return !stand_in.calls.empty(); });
    return result + joined(stand_in.calls);
  });
  std::filesystem::remove_all(home);
  EXPECT_EQ(out, "saved " + home + "/Downloads/report #1.pdf\n" + "calls on return: 0\n" +
                     "ShowItems: file://" + home +
                     "/Downloads/report%20%231.pdf | startup id ''\n");
}

// The program the bus starts in the test above: serves one call, writes it down, ends.
int run_stand_in(const std::string& record) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_STARTER, nullptr, nullptr);
  if (bus == nullptr) {
    return 1;
  }
  StandIn stand_in;
  bool done = false;
  stand_in.on_call = [&] { done = true; };
  serve(bus, stand_in);
  spin_until([&] { return done; });
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  const std::string partial = record + ".part";
  std::ofstream(partial) << joined(stand_in.calls);
  std::filesystem::rename(partial, record);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(stand_in_flag, 0) == 0) {
      return run_stand_in(arg.substr(std::string(stand_in_flag).size()));
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
