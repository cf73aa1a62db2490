#include "shell/gtk/print.hpp"

#include "shell/gtk/gobject_ptr.hpp"

namespace vornik::shell::gtk {

void print_page(WebKitWebView* view, GtkWindow* window) {
  ObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view));
  // The operation keeps itself alive while its dialog is open.
  webkit_print_operation_run_dialog(operation.get(), window);
}

}  // namespace vornik::shell::gtk
