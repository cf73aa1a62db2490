/*
 * Lays out the menu bar as nested constant tables: commands in sections, sections in menus, menus
 * in the bar. Sections and menus are spans that own nothing, so the arrays behind them must
 * outlive them; at namespace scope they last for the whole run, and so does what menu_bar returns.
 * Titles are not in the tables: menu_title makes them from the MenuId.
 */
#include "menu/menu_bar.hpp"

#include "menu/menu_texts.hpp"

namespace vornik::menu {
namespace {

using C = Command;

constexpr C kAbout[] = {C::About};
constexpr C kNotifications[] = {C::AllowNotifications};
constexpr C kQuit[] = {C::Quit};
constexpr Section kProductMenu[] = {kAbout, kNotifications, kQuit};

constexpr C kOpenInBrowser[] = {C::OpenInBrowser};
constexpr C kCloseWindow[] = {C::CloseWindow};
constexpr Section kFileMenu[] = {kOpenInBrowser, kCloseWindow};

constexpr C kHistory[] = {C::Undo, C::Redo};
constexpr C kClipboard[] = {C::Cut, C::Copy, C::Paste, C::SelectAll};
constexpr C kFind[] = {C::Find};
constexpr Section kEditMenu[] = {kHistory, kClipboard, kFind};

constexpr C kReload[] = {C::Reload};
constexpr C kPageZoom[] = {C::ZoomIn, C::ZoomOut, C::ActualSize};
constexpr C kFullScreen[] = {C::FullScreen};
constexpr Section kViewMenu[] = {kReload, kPageZoom, kFullScreen};

constexpr C kWindowSize[] = {C::Minimize, C::ZoomWindow};
// Shares its second section with the File menu, so a change to kCloseWindow shows in both.
constexpr Section kWindowMenu[] = {kWindowSize, kCloseWindow};

constexpr Menu kBar[] = {
    {MenuId::Product, kProductMenu}, {MenuId::File, kFileMenu},     {MenuId::Edit, kEditMenu},
    {MenuId::View, kViewMenu},       {MenuId::Window, kWindowMenu}, {MenuId::Help, {}},
};

}  // namespace

std::span<const Menu> menu_bar() {
  return kBar;
}

std::string menu_title(MenuId menu, std::string_view product_name) {
  switch (menu) {
    case MenuId::Product:
      return std::string(product_name);
    case MenuId::File:
      return std::string(menu_texts::kFileMenu);
    case MenuId::Edit:
      return std::string(menu_texts::kEditMenu);
    case MenuId::View:
      return std::string(menu_texts::kViewMenu);
    case MenuId::Window:
      return std::string(menu_texts::kWindowMenu);
    case MenuId::Help:
      return std::string(menu_texts::kHelpMenu);
  }
  // Reached only by a value outside the enum.
  return "";
}

}  // namespace vornik::menu
