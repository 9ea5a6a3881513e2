// The editor's code page: every byte 0-255 to its character and back unchanged (control
// characters and the five bytes Windows-1252 leaves out among them), characters that have no
// byte refused or replaced once each, and which bytes are drawn.
#include <QTest>

#include <optional>
#include <string>

#include "controls/code_page.h"

using mirelta::ByteOfChar;
using mirelta::CharOfByte;
using mirelta::DecodeBytes;
using mirelta::EncodeText;
using mirelta::IsShownByte;

namespace {

// Each byte stands at the index equal to its value, which the position checks below rely on. The
// counter is an int because an unsigned char could never pass 0xFF and the loop would not end.
std::string AllBytes() {
  std::string bytes;
  for (int byte = 0; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

/// The byte of a character, -1 for none.
int ByteOf(int unicode) {
  // A QChar holds 16 bits, so `unicode` must not exceed 0xFFFF. The -1 lies outside 0-255 and
  // keeps "no byte" apart from the valid byte 0.
  const std::optional<unsigned char> byte = ByteOfChar(QChar(unicode));
  return byte ? int(*byte) : -1;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and takes its values with QFETCH; column names and
// types must agree in both.
class CodePageTest : public QObject {
  Q_OBJECT

 private slots:
  void bytesAreTheirCharacters_data();
  void bytesAreTheirCharacters();
  void everyByteComesBackUnchanged();
  void charactersWithoutAByteHaveNone_data();
  void charactersWithoutAByteHaveNone();
  void encodingReplacesEachCharacterWithoutAByteOnce_data();
  void encodingReplacesEachCharacterWithoutAByteOnce();
  void controlCharactersAreNotDrawn_data();
  void controlCharactersAreNotDrawn();
};

// Most rows lie in 0x80-0x9F, where Windows-1252 departs from Latin-1; outside that range byte and
// character have the same number.
void CodePageTest::bytesAreTheirCharacters_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<int>("unicode");
  QTest::newRow("NUL") << 0x00 << 0x0000;
  QTest::newRow("tab") << 0x09 << 0x0009;
  QTest::newRow("CR") << 0x0D << 0x000D;
  QTest::newRow("A") << 0x41 << 0x0041;
  QTest::newRow("DEL") << 0x7F << 0x007F;
  QTest::newRow("euro sign") << 0x80 << 0x20AC;
  // A byte that Windows-1252 leaves undefined becomes the control character of the same number, so
  // it can still be turned back.
  QTest::newRow("0x81, none in Windows-1252") << 0x81 << 0x0081;
  QTest::newRow("S with caron") << 0x8A << 0x0160;
  QTest::newRow("0x8D, none in Windows-1252") << 0x8D << 0x008D;
  QTest::newRow("0x8F, none in Windows-1252") << 0x8F << 0x008F;
  QTest::newRow("0x90, none in Windows-1252") << 0x90 << 0x0090;
  QTest::newRow("trade mark sign") << 0x99 << 0x2122;
  QTest::newRow("0x9D, none in Windows-1252") << 0x9D << 0x009D;
  QTest::newRow("Y with diaeresis") << 0x9F << 0x0178;
  QTest::newRow("no-break space") << 0xA0 << 0x00A0;
  QTest::newRow("e with acute") << 0xE9 << 0x00E9;
  QTest::newRow("y with diaeresis") << 0xFF << 0x00FF;
}

void CodePageTest::bytesAreTheirCharacters() {
  QFETCH(int, byte);
  QFETCH(int, unicode);
  // Both directions are checked from the same row, so a wrong table entry cannot cancel itself out
  // as it could in a round trip.
  QCOMPARE(int(CharOfByte(static_cast<unsigned char>(byte)).unicode()), unicode);
  QCOMPARE(ByteOf(unicode), byte);
}

void CodePageTest::everyByteComesBackUnchanged() {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    QCOMPARE(ByteOf(CharOfByte(static_cast<unsigned char>(byte)).unicode()), byte);
  }
  // As a whole text too, one character per byte.
  const std::string bytes = AllBytes() + AllBytes();
  const QString text = DecodeBytes(bytes);
  // The text starts with a NUL byte, so a conversion that stopped there would give the wrong
  // length.
  QCOMPARE(text.size(), qsizetype(bytes.size()));
  QCOMPARE(text.at(0x80), QChar(0x20AC));
  // Index 0x18D falls in the second copy of the 256 bytes, at byte 0x8D.
  QCOMPARE(text.at(0x100 + 0x8D), QChar(0x8D));
  QCOMPARE(EncodeText(text), bytes);
  QCOMPARE(DecodeBytes(""), QString());
  QCOMPARE(EncodeText(QString()), std::string());
}

void CodePageTest::charactersWithoutAByteHaveNone_data() {
  QTest::addColumn<int>("unicode");
  // U+0080, U+008A and U+009F: Latin-1's, whose bytes stand for Windows-1252 characters here.
  QTest::newRow("U+0080") << 0x0080;
  QTest::newRow("U+008A") << 0x008A;
  QTest::newRow("U+009F") << 0x009F;
  QTest::newRow("A with macron") << 0x0100;
  QTest::newRow("Greek alpha") << 0x03B1;
  // One past the euro sign, U+20AC: only the exact character has a byte, not its neighbour.
  QTest::newRow("next to the euro sign") << 0x20AD;
  QTest::newRow("replacement character") << 0xFFFD;
}

void CodePageTest::charactersWithoutAByteHaveNone() {
  QFETCH(int, unicode);
  QCOMPARE(ByteOf(unicode), -1);
}

void CodePageTest::encodingReplacesEachCharacterWithoutAByteOnce_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<char>("replacement");
  QTest::addColumn<QByteArray>("bytes");
  // U+1F600 is stored as 0xD83D followed by 0xDE00; the rows further down use these halves alone.
  const QString face = QString::fromUcs4(U"\U0001F600");  // two UTF-16 halves
  QTest::newRow("Greek letter") << QString::fromUtf16(u"A\u03B1C") << '?' << QByteArray("A?C");
  QTest::newRow("another replacement") << QString::fromUtf16(u"A\u03B1C") << 'N'
                                       << QByteArray("ANC");
  QTest::newRow("beyond 16 bits: one character") << "A" + face + "C" << '?' << QByteArray("A?C");
  // Two pairs are four UTF-16 units but two characters, so two replacements are due, neither four
  // nor one.
  QTest::newRow("two of them") << face + face << '?' << QByteArray("??");
  QTest::newRow("a high half alone at the end") << "AC" + QString(QChar(0xD83D)) << '?'
                                                << QByteArray("AC?");
  // The unpaired half is replaced by itself: the G after it is no low half and must not be
  // swallowed.
  QTest::newRow("a high half before a letter") << QString(QChar(0xD83D)) + "G" << '?'
                                               << QByteArray("?G");
  QTest::newRow("a low half alone") << "A" + QString(QChar(0xDE00)) + "C" << '?'
                                    << QByteArray("A?C");
  // These three characters have bytes although their numbers differ or lie above 0x7F, so the
  // replacement must not touch them.
  QTest::newRow("code page characters stay") << QString::fromUtf16(u"\u20AC\u00E9\u0178")
                                             << '?' << QByteArray("\x80\xE9\x9F");
}

void CodePageTest::encodingReplacesEachCharacterWithoutAByteOnce() {
  QFETCH(QString, text);
  QFETCH(char, replacement);
  QFETCH(QByteArray, bytes);
  // EncodeText gives a std::string; it is converted to the type of the table's column so that
  // QCOMPARE can compare the two.
  QCOMPARE(QByteArray::fromStdString(EncodeText(text, replacement)), bytes);
}

void CodePageTest::controlCharactersAreNotDrawn_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<bool>("shown");
  QTest::newRow("NUL") << 0x00 << false;
  QTest::newRow("tab") << 0x09 << false;
  QTest::newRow("LF") << 0x0A << false;
  QTest::newRow("CR") << 0x0D << false;
  QTest::newRow("0x1F") << 0x1F << false;
  QTest::newRow("DEL") << 0x7F << false;
  // 0x81 and 0x9D stand for control characters, while 0x80 and 0x9F from the same range stand for
  // printable ones. A plain range check on the byte would get one pair wrong.
  QTest::newRow("0x81, a C1 control") << 0x81 << false;
  QTest::newRow("0x9D, a C1 control") << 0x9D << false;
  QTest::newRow("space") << 0x20 << true;
  QTest::newRow("A") << 0x41 << true;
  // The last drawn byte before DEL, as space is the first after the controls at 0x1F and below.
  QTest::newRow("tilde") << 0x7E << true;
  QTest::newRow("euro sign") << 0x80 << true;
  QTest::newRow("Y with diaeresis") << 0x9F << true;
  QTest::newRow("e with acute") << 0xE9 << true;
  QTest::newRow("y with diaeresis") << 0xFF << true;
}

void CodePageTest::controlCharactersAreNotDrawn() {
  QFETCH(int, byte);
  QFETCH(bool, shown);
  QCOMPARE(IsShownByte(static_cast<unsigned char>(byte)), shown);
}

// Runs the tests without a GUI application, so no display is needed. The .moc file included next
// holds the meta-object code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(CodePageTest)
#include "code_page_test.moc"
