// The Windows-1251 code page both ways, checked against a table written independently of
// the codec: the characters of bytes 0x80 to 0xFF as the published mapping lists them.
#include <QtTest>

#include "text/Cp1251.h"

namespace {

// Bytes 0x80 to 0xFF in order; 0x98, which the code page leaves unassigned, is U+0098, the
// character of the same number.
const char16_t kPublished[] =
    u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
    u"ђ‘’“”•–—\u0098™љ›њќћџ"
    u"\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
    u"°±Ііґµ¶·ё№є»јЅѕї"
    u"АБВГДЕЖЗИЙКЛМНОП"
    u"РСТУФХЦЧШЩЪЫЬЭЮЯ"
    u"абвгдежзийклмноп"
    u"рстуфхцчшщъыьэюя";

}  // namespace

class Cp1251Test : public QObject {
  Q_OBJECT

 private slots:
  void everyByteMapsToItsPublishedCharacter() {
    static_assert(sizeof(kPublished) / sizeof(char16_t) == 128 + 1);
    for (int byte = 0; byte < 256; ++byte) {
      const char16_t expected = byte < 0x80 ? char16_t(byte) : kPublished[byte - 0x80];
      QCOMPARE(cp1251::ToUnicode(static_cast<unsigned char>(byte)).unicode(), expected);
    }
  }

  void everyByteComesBackFromItsCharacter() {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    const QString text = cp1251::Decode(all);
    QCOMPARE(text.size(), qsizetype(256));
    QVERIFY(!text.contains(QChar(u'\uFFFD')));
    QCOMPARE(cp1251::Encode(text), std::optional<std::string>(all));
    QCOMPARE(cp1251::EncodeCarried(text), all);
  }

  void charactersTheCodePageCannotCarry_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("carried");
    QTest::newRow("emoji") << QStringLiteral("abc🔥def") << QByteArray("abcdef");
    QTest::newRow("CJK") << QStringLiteral("Тест€漢") << QByteArray("\xD2\xE5\xF1\xF2\x88");
    QTest::newRow("replacement char") << QStringLiteral("a\uFFFDb") << QByteArray("ab");
    QTest::newRow("only uncarried") << QStringLiteral("漢字") << QByteArray();
    QTest::newRow("Latin-1 not in the page") << QStringLiteral("é½x") << QByteArray("x");
  }
  void charactersTheCodePageCannotCarry() {
    QFETCH(QString, text);
    QFETCH(QByteArray, carried);
    QVERIFY(!cp1251::Encode(text).has_value());
    QVERIFY(!cp1251::CanEncode(text));
    QCOMPARE(cp1251::EncodeCarried(text), carried.toStdString());
  }
};

QTEST_APPLESS_MAIN(Cp1251Test)
#include "Cp1251Test.moc"
