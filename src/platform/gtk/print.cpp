#include "platform/gtk/print.hpp"

#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {

void print_page(WebKitWebView* view, GtkWindow* window) {
  ObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view));
  // The operation keeps itself alive while its dialog is open.
  webkit_print_operation_run_dialog(operation.get(), window);
}

}  // namespace vornik::platform::gtk
