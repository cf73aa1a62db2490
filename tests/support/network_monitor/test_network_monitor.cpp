// A GIO module with a network monitor that a test switches: a process started with
// GIO_EXTRA_MODULES naming this module's folder gets it as its default monitor (it outranks
// the system's), and the test sets its "test-available" property, upon which it reports the
// change as any network monitor of the system does. It starts with no network.

#include <gio/gio.h>

extern "C" {

// The GObject must stay the first field: the property functions cast a GObject pointer straight to
// this struct.
struct VornikTestNetworkMonitor {
  GObject parent;
  gboolean available;
};

struct VornikTestNetworkMonitorClass {
  GObjectClass parent_class;
};

static void vornik_test_network_monitor_iface_init(GNetworkMonitorInterface*) {}

// GIO initialises a GInitable candidate before making it the default monitor and passes over one
// that fails, so this has to succeed.
static gboolean initable_init(GInitable*, GCancellable*, GError**) {
  return TRUE;
}

static void vornik_test_network_monitor_initable_init(GInitableIface* iface) {
  iface->init = initable_init;
}

// Generates the register function and the get_type function used in g_io_module_load. The type
// belongs to the loaded module, so its interfaces are added with the dynamic variant of the macro.
G_DEFINE_DYNAMIC_TYPE_EXTENDED(
    VornikTestNetworkMonitor, vornik_test_network_monitor, G_TYPE_OBJECT, 0,
    G_IMPLEMENT_INTERFACE_DYNAMIC(G_TYPE_INITABLE, vornik_test_network_monitor_initable_init)
        G_IMPLEMENT_INTERFACE_DYNAMIC(G_TYPE_NETWORK_MONITOR,
                                      vornik_test_network_monitor_iface_init))

enum { PROP_0, PROP_NETWORK_AVAILABLE, PROP_NETWORK_METERED, PROP_CONNECTIVITY, PROP_TEST };

static void vornik_test_network_monitor_init(VornikTestNetworkMonitor* monitor) {
  monitor->available = FALSE;
}

static void get_property(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  auto* monitor = reinterpret_cast<VornikTestNetworkMonitor*>(object);
  switch (id) {
    case PROP_NETWORK_AVAILABLE:
    // Both names read the one field, so what the test set and what users of the monitor see cannot
    // differ.
    case PROP_TEST:
      g_value_set_boolean(value, monitor->available);
      break;
    case PROP_NETWORK_METERED:
      g_value_set_boolean(value, FALSE);
      break;
    case PROP_CONNECTIVITY:
      // Connectivity follows the same field: FALSE reads as local, TRUE as full, and no other
      // level is ever reported.
      g_value_set_enum(
          value, monitor->available ? G_NETWORK_CONNECTIVITY_FULL : G_NETWORK_CONNECTIVITY_LOCAL);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

static void set_property(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  auto* monitor = reinterpret_cast<VornikTestNetworkMonitor*>(object);
  if (id != PROP_TEST) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    return;
  }
  // The field changes before anything is announced, so a handler that reads the properties back
  // gets the new value. During g_object_set, GObject holds property notifications until this
  // function returns, while the signal goes out at once: network-changed handlers run first.
  // Setting the same value again announces it again.
  monitor->available = g_value_get_boolean(value);
  g_object_notify(object, "network-available");
  g_object_notify(object, "connectivity");
  g_signal_emit_by_name(object, "network-changed", monitor->available);
}

static void vornik_test_network_monitor_class_init(VornikTestNetworkMonitorClass* klass) {
  GObjectClass* object_class = G_OBJECT_CLASS(klass);
  object_class->get_property = get_property;
  object_class->set_property = set_property;
  // Overriding ties the interface's own property definitions to these ids, which get_property
  // switches on. The class must provide each of them to implement the interface.
  g_object_class_override_property(object_class, PROP_NETWORK_AVAILABLE, "network-available");
  g_object_class_override_property(object_class, PROP_NETWORK_METERED, "network-metered");
  g_object_class_override_property(object_class, PROP_CONNECTIVITY, "connectivity");
  g_object_class_install_property(
      object_class, PROP_TEST,
      g_param_spec_boolean("test-available", "test-available", "the network as the test has it",
                           FALSE, G_PARAM_READWRITE));
}

static void vornik_test_network_monitor_class_finalize(VornikTestNetworkMonitorClass*) {}

// The use taken here is never given back, so the module stays loaded and the type's code remains
// in memory. Registration has to precede get_type, which only returns the id that registration
// stored.
G_MODULE_EXPORT void g_io_module_load(GIOModule* module) {
  g_type_module_use(G_TYPE_MODULE(module));
  vornik_test_network_monitor_register_type(G_TYPE_MODULE(module));
  // GIO tries implementations of an extension point from the highest priority down, hence the
  // large number.
  g_io_extension_point_implement(G_NETWORK_MONITOR_EXTENSION_POINT_NAME,
                                 vornik_test_network_monitor_get_type(), "vornik-test", 1000);
}

G_MODULE_EXPORT void g_io_module_unload(GIOModule*) {}

}  // extern "C"
