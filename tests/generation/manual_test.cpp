#include <gtest/gtest.h>

#include "generation/manual.hpp"

namespace dezamar {
namespace {

TEST(Manual, SectionsAndSentencesAreQuotedFromTheOneText) {
  const std::vector<std::string_view> rule = manual_section("REGRA 11–22");
  ASSERT_FALSE(rule.empty());
  for (std::string_view line : rule) {
    EXPECT_NE(MANUAL_TEXT.find(line), std::string_view::npos);
    EXPECT_FALSE(line.empty());
  }
  // A sentence runs from its start to its own full stop, at the start of a line or inside one.
  const std::string sentence = manual_sentence("REGRA 11–22", "Livre:");
  EXPECT_TRUE(sentence.starts_with("Livre:")) << sentence;
  EXPECT_TRUE(sentence.ends_with(".")) << sentence;
  EXPECT_NE(MANUAL_TEXT.find(sentence), std::string_view::npos);

  EXPECT_TRUE(manual_section("NÃO HÁ ESTA SEÇÃO").empty());
  EXPECT_EQ(manual_sentence("REGRA 11–22", "Não começa assim"), "");
}

}  // namespace
}  // namespace dezamar
