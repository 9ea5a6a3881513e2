// What an editor holds of a text it is given, through the editor model: every line break made
// CR LF and the text cut at a NUL, a text with lone line breaks compared with the text held in
// pieces, and a text that views the model's own bytes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "editor/editor_model.h"
#include "tests/editor/editor_model_fixture.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using namespace std::string_literals;
using Position = EditorModel::Position;
using test::EditorModelTest;
using test::Escaped;
using test::SameBytes;

struct NormaliseCase {
  const char* name;
  std::string text;
  std::string expected;
  friend void PrintTo(const NormaliseCase& c, std::ostream* out) { *out << c.name; }
};

class SetTextNormalises : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(SetTextNormalises, StoresExpectedBytes) {
  const NormaliseCase& c = GetParam();
  EditorModel model;
  model.SetText(c.text);
  EXPECT_TRUE(SameBytes(c.expected, model.Text())) << "text: " << Escaped(c.text);
  EXPECT_EQ(model.TextLength(), static_cast<Position>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetTextNormalises,
    ::testing::Values(
        NormaliseCase{"LoneLfBecomesPair", "A\nC", "A\r\nC"},
        NormaliseCase{"LoneCrBecomesPair", "A\rC", "A\r\nC"},
        NormaliseCase{"PairStays", "A\r\nC", "A\r\nC"},
        NormaliseCase{"LfCrIsTwoBreaks", "A\n\rC", "A\r\n\r\nC"},
        NormaliseCase{"CrCrLf", "\r\r\n", "\r\n\r\n"},
        NormaliseCase{"TrailingCr", "ACGT\r", "ACGT\r\n"},
        NormaliseCase{"LeadingLf", "\nACGT", "\r\nACGT"},
        NormaliseCase{"OnlyBreaks", "\n\n\r\r", "\r\n\r\n\r\n\r\n"},
        NormaliseCase{"BreaksAcrossVectorBlocks",
                      std::string(15, 'A') + "\r" + "\n" + std::string(15, 'C') + "\n",
                      std::string(15, 'A') + "\r\n" + std::string(15, 'C') + "\r\n"},
        NormaliseCase{"CrAtBlockEndLfAtNextStart",
                      std::string(15, 'A') + "\r\nG" + std::string(40, 'T') + "\r",
                      std::string(15, 'A') + "\r\nG" + std::string(40, 'T') + "\r\n"},
        NormaliseCase{"HighBytesAndControlsKept", "\x80\xff\t\x01 z", "\x80\xff\t\x01 z"},
        NormaliseCase{"CutAtNul", "AC\0GT"s, "AC"},
        NormaliseCase{"CrBeforeNulIsLone", "AC\r\0\nGT"s, "AC\r\n"},
        NormaliseCase{"NulFirst", "\0ACGT"s, ""}, NormaliseCase{"Empty", "", ""}));

TEST_F(EditorModelTest, TextWithLoneBreaksIsComparedWithATextInPieces) {
  // Typing leaves the text in pieces; a text whose line breaks become those bytes is equal,
  // one whose LF CR becomes two breaks is not.
  struct Case {
    const char* written;
    bool same;
  };
  for (const Case& c : {Case{"AC\nGT\rAC", true}, Case{"AC\rGT\nAC", true},
                        Case{"AC\nGT\n\rAC", false}, Case{"AC\nGT\rAG", false},
                        Case{"AC\nGT\rACG", false}}) {
    SCOPED_TRACE(c.written);
    Start("AC\r\nGTAC");
    model_.SetSelStart(6);
    model_.ReplaceSelection("\r\n");
    ASSERT_GT(model_.Source().PieceCount(), 1);
    events_.Forget();
    model_.SetText(std::string_view(c.written));
    EXPECT_EQ(events_.Log().empty(), c.same);
  }
}

TEST_F(EditorModelTest, TextMayViewTheModelsOwnText) {
  struct Case {
    const char* name;
    std::size_t offset;
    std::size_t length;
    std::string expected;
  };
  for (const Case& c :
       {Case{"Whole", 0, std::string::npos, "AC\r\nGT\r\nTT"},
        Case{"TailWithoutLoneBreaks", 4, std::string::npos, "GT\r\nTT"},
        Case{"StartsWithLoneLf", 3, std::string::npos, "\r\nGT\r\nTT"},
        Case{"EndsWithLoneCr", 0, 3, "AC\r\n"}, Case{"Middle", 1, 6, "C\r\nGT\r\n"}}) {
    SCOPED_TRACE(c.name);
    Start("AC\r\nGT\r\nTT");
    model_.SetText(model_.Text().substr(c.offset, c.length));
    EXPECT_TRUE(SameBytes(c.expected, model_.Text()));
  }
}

}  // namespace
}  // namespace mirelta
