/*
 * Checks which entries of a context menu stay, given just the kind of each entry in menu order.
 * The function answers with one flag per entry, so the flags line up with the menu by index.
 * Entries that open a new window or download go, and separators are then judged by what is left
 * around them.
 */
#include "web_features/context_menu_items.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vornik {
namespace {

using K = ContextMenuItemKind;

struct MenuCase {
  const char* name;
  std::vector<K> items;
  // Has the same length as `items`; `keep[i]` speaks for `items[i]`.
  std::vector<bool> keep;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of `MenuCase`;
// failures then print the row's name.
void PrintTo(const MenuCase& row, std::ostream* out) {
  *out << row.name;
}

class ContextMenuItems : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ContextMenuItems, DeadItemsAndTheirSeparatorsGo) {
  EXPECT_EQ(context_menu_items_to_keep(GetParam().items), GetParam().keep);
}

// A separator stays only between two kept entries, and one is enough: in `media` the first of the
// two separators is kept and the second goes, because all the entries between them are gone. The
// names become part of the test names, so they must be unique and use just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Menus, ContextMenuItems,
    ::testing::Values(
        MenuCase{"empty", {}, {}},
        MenuCase{
            "plain_page", {K::Other, K::Other, K::Separator, K::Other}, {true, true, true, true}},
        // Open Link, Open Link in New Window, Download Linked File, Copy Link Address
        MenuCase{"link",
                 {K::Other, K::OpenLinkInNewWindow, K::DownloadLinkedFile, K::Other},
                 {true, false, false, true}},
        // Open Image in New Window, Save Image As, Copy Image, Copy Image Address
        MenuCase{"image",
                 {K::OpenImageInNewWindow, K::DownloadImage, K::Other, K::Other},
                 {false, false, true, true}},
        MenuCase{"media",
                 {K::Other, K::Separator, K::OpenVideoInNewWindow, K::DownloadVideo,
                  K::OpenAudioInNewWindow, K::DownloadAudio, K::Separator, K::Other},
                 {true, true, false, false, false, false, false, true}},
        MenuCase{"frame", {K::OpenFrameInNewWindow, K::Separator, K::Other}, {false, false, true}},
        MenuCase{"section_left_empty",
                 {K::Other, K::Separator, K::DownloadImage, K::Separator, K::Other},
                 {true, true, false, false, true}},
        MenuCase{"trailing_separator",
                 {K::Other, K::Separator, K::DownloadLinkedFile},
                 {true, false, false}},
        MenuCase{"leading_separator", {K::Separator, K::Other}, {false, true}},
        MenuCase{"nothing_left",
                 {K::OpenLinkInNewWindow, K::Separator, K::DownloadLinkedFile},
                 {false, false, false}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
