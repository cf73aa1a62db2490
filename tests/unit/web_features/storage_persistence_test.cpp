#include "web_features/storage_persistence.hpp"

#include <gtest/gtest.h>

#include "page_cases.hpp"

namespace vornik {
namespace {

using testing::config;
using testing::PageCase;
using testing::parsed;

class StoragePersistencePages : public ::testing::TestWithParam<PageCase> {};

// The table marks a service page with Ask, as the rules that ask give it; this one grants a
// service page without a question.
TEST_P(StoragePersistencePages, IsGrantedToServicePagesOnly) {
  StoragePersistence expected = GetParam().expected == PermissionVerdict::Ask
                                    ? StoragePersistence::Granted
                                    : StoragePersistence::Refused;
  EXPECT_EQ(storage_persistence(parsed(GetParam().page), config()), expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, StoragePersistencePages,
                         ::testing::ValuesIn(testing::service_and_other_pages()),
                         testing::page_case_name);

}  // namespace
}  // namespace vornik
