#pragma once

// The window's menu bar: its menus in order, each in sections of commands, in order.

#include <span>
#include <string>
#include <string_view>

#include "menu/commands.hpp"

namespace vornik::menu {

enum class MenuId { Product, File, Edit, View, Window, Help };

// A menu's items; between two sections the menu shows a separator.
using Section = std::span<const Command>;

struct Menu {
  MenuId id;
  std::span<const Section> sections;
};

std::span<const Menu> menu_bar();
// The first menu is titled with the product's name.
std::string menu_title(MenuId menu, std::string_view product_name);

}  // namespace vornik::menu
