/*
 * Qt Test checks for the value conversions declared in encodings.h. parseNumber turns box text
 * into an optional double, and plainNumber formats a double back into text. CountToPercent,
 * PercentToCount and spanPercent map between a raw count span and percent, and the register scale
 * functions turn a byte into seconds or a deadband. Failure cases are signalled by an empty
 * optional, which the tests check before reading any value.
 */
#include <QtTest>

#include "encodings.h"

#include <optional>

class TestEncodings : public QObject
{
    Q_OBJECT
private slots:
    // Accepts C-locale decimals with surrounding blanks; rejects the "<>" and "---" box texts,
    // empty text, a decimal comma, trailing letters, inf, nan and overflow; the value column is
    // read only for valid rows.
    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "34" << true << 34.0;
        QTest::newRow("fraction") << "2.25" << true << 2.25;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("blanks around") << " 230 " << true << 230.0;
        QTest::newRow("placeholder") << "<>" << false << 0.0;
        QTest::newRow("fail in last position") << "---" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("decimal comma is not C locale") << "2,5" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("too large") << "1e999" << false << 0.0;
    }
    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::optional<double> got = ::parseNumber(text);
        QCOMPARE(got.has_value(), valid);
        if (valid)
            QCOMPARE(*got, value);
    }

    void parseNumberIgnoresSystemLocale()
    {
        const QLocale previous;
        // `previous` captured the default locale before this switch, and it is restored before any
        // QCOMPARE, because a failing comparison returns early and would leave German as the
        // default for later tests.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const std::optional<double> point = ::parseNumber(QStringLiteral("1.5"));
        const std::optional<double> comma = ::parseNumber(QStringLiteral("1,5"));
        QLocale::setDefault(previous);
        QCOMPARE(point, std::optional<double>(1.5));
        QVERIFY(!comma);
    }

    void plainNumber_data()
    {
        // Expected text has no trailing zeros and no exponent, and negative zero prints as "0";
        // 1e7 must come out as all digits.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("34") << 34.0 << "34";
        QTest::newRow("1.5") << 1.5 << "1.5";
        QTest::newRow("0.25") << 0.25 << "0.25";
        QTest::newRow("2.25") << 2.25 << "2.25";
        QTest::newRow("-3") << -3.0 << "-3";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("63.75") << 63.75 << "63.75";
        QTest::newRow("no exponent") << 1e7 << "10000000";
    }
    void plainNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::plainNumber(value), text);
    }

    void countToPercent_data()
    {
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("percent");
        // Expected values follow (count − low) / (high − low) × 100 rounded half to even, for
        // example (128 − 34) / 196 × 100 ≈ 47.96 → 48, and 0 gives about −17.35 → −17 with no
        // clamping.
        QTest::newRow("0x80 over 34..230") << 128.0 << 34.0 << 230.0 << true << 48;
        QTest::newRow("midpoint") << 132.0 << 34.0 << 230.0 << true << 50;
        QTest::newRow("low end") << 34.0 << 34.0 << 230.0 << true << 0;
        QTest::newRow("high end") << 230.0 << 34.0 << 230.0 << true << 100;
        QTest::newRow("below the span, not clamped") << 0.0 << 34.0 << 230.0 << true << -17;
        QTest::newRow("above the span, not clamped") << 255.0 << 34.0 << 230.0 << true << 113;
        QTest::newRow("half goes down to even") << 1.0 << 0.0 << 8.0 << true << 12;   // 12.5
        QTest::newRow("half goes up to even") << 3.0 << 0.0 << 8.0 << true << 38;     // 37.5
        // (50 − 200) / (0 − 200) = 0.75, so a span given high-to-low still maps to 75.
        QTest::newRow("reversed span") << 50.0 << 200.0 << 0.0 << true << 75;
        // Equal ends leave no span to divide by, so the result is empty.
        QTest::newRow("equal counts") << 100.0 << 120.0 << 120.0 << false << 0;
    }
    void countToPercent()
    {
        QFETCH(double, count);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, valid);
        QFETCH(int, percent);
        const std::optional<int> got = CountToPercent(count, low, high);
        QCOMPARE(got.has_value(), valid);
        if (valid)
            QCOMPARE(*got, percent);
    }

    void percentToCount_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("count");
        QTest::newRow("50 % of 34..230") << 50.0 << 34.0 << 230.0 << 132.0;
        // Expected counts follow low + percent / 100 × (high − low) rounded half to even: 34 +
        // 0.25 × 196 = 83, and 50 % of 0..255 is 127.5 → 128.
        QTest::newRow("25 % of 34..230") << 25.0 << 34.0 << 230.0 << 83.0;
        QTest::newRow("0 %") << 0.0 << 34.0 << 230.0 << 34.0;
        QTest::newRow("100 %") << 100.0 << 34.0 << 230.0 << 230.0;
        QTest::newRow("half to even, 127.5") << 50.0 << 0.0 << 255.0 << 128.0;
        QTest::newRow("half to even, 0.5") << 50.0 << 0.0 << 1.0 << 0.0;
        QTest::newRow("high below low") << 25.0 << 200.0 << 0.0 << 150.0;
        // Unlike CountToPercent, an empty span still yields a count, namely low itself.
        QTest::newRow("equal counts") << 70.0 << 90.0 << 90.0 << 90.0;
    }
    void percentToCount()
    {
        QFETCH(double, percent);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, count);
        // The expected value is wrapped in an optional, so an empty result fails the comparison.
        QCOMPARE(PercentToCount(percent, low, high), std::optional<double>(count));
    }

    void registerScales_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("deadband");
        // Both scales multiply the register by 0.25, e.g. 0x0A = 10 → 2.5 and 0xFF = 255 → 63.75,
        // and passing through plainNumber checks the text form too.
        QTest::newRow("0x00") << 0x00 << "0" << "0";
        QTest::newRow("0x01") << 0x01 << "0.25" << "0.25";
        QTest::newRow("0x05") << 0x05 << "1.25" << "1.25";
        QTest::newRow("0x08") << 0x08 << "2" << "2";
        QTest::newRow("0x09") << 0x09 << "2.25" << "2.25";
        QTest::newRow("0x0A") << 0x0A << "2.5" << "2.5";
        QTest::newRow("0x66") << 0x66 << "25.5" << "25.5";
        QTest::newRow("0xFF") << 0xFF << "63.75" << "63.75";
    }
    void registerScales()
    {
        QFETCH(int, value);
        QFETCH(QString, seconds);
        QFETCH(QString, deadband);
        QCOMPARE(::plainNumber(secondsFromRegister(value)), seconds);
        QCOMPARE(::plainNumber(deadbandFromRegister(value)), deadband);
    }

    void spanPercent_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("percent");
        QTest::newRow("0x80 over 34..230") << 0x80 << 34.0 << 230.0 << true << 48;
        QTest::newRow("ends") << 230 << 34.0 << 230.0 << true << 100;
        // Unlike CountToPercent, results are clamped to 0..100, so 250 gives 100 instead of about
        // 110.
        QTest::newRow("above high clamps") << 250 << 34.0 << 230.0 << true << 100;
        QTest::newRow("below low clamps") << 10 << 34.0 << 230.0 << true << 0;
        // 1 over 0..8 is 12.5 %, rounded half to even down to 12.
        QTest::newRow("fraction half to even") << 1 << 0.0 << 8.0 << true << 12;  // 0.125
        QTest::newRow("reversed span") << 50 << 200.0 << 0.0 << true << 75;
        QTest::newRow("equal counts") << 100 << 120.0 << 120.0 << false << 0;
    }
    void spanPercent()
    {
        QFETCH(int, count);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, valid);
        QFETCH(int, percent);
        const std::optional<int> got = ::spanPercent(count, low, high);
        QCOMPARE(got.has_value(), valid);
        if (valid)
            QCOMPARE(*got, percent);
    }
};

// No widgets are needed, so a core application suffices.
QTEST_GUILESS_MAIN(TestEncodings)
#include "tst_encodings.moc"
