// Fields: lookup by name, data types, conversions, display texts under the module's regional
// settings, and pictures from blob columns.
#include "ExpectError.h"
#include "TestDatabase.h"

#include "db/DatabaseError.h"
#include "db/FormatSettings.h"
#include "db/image/BlobImage.h"

#include <QBuffer>
#include <QImage>

#include <array>

#include <gtest/gtest.h>

using db::DatabaseError;
using db::FieldType;
using testing_db::expectError;
using testing_db::TestDatabase;

namespace {

// Runs each test once per backend against a table of two rows, with the query already open on the
// first of them.
class FieldTest : public ::testing::TestWithParam<testing_db::Backend> {
protected:
    void SetUp() override {
        // The global settings are saved before anything can skip the test, because TearDown() runs
        // after a skip as well and would otherwise put default-built settings in their place.
        saved = db::formatSettings();
        SKIP_WITHOUT_SERVER(GetParam());
        db::formatSettings().decimalSeparator = QLatin1Char(',');
        db::formatSettings().thousandSeparator = QLatin1Char('.');
        db::formatSettings().shortDatePattern = QStringLiteral("dd/MM/yyyy");
        db::formatSettings().longTimeFormat = QStringLiteral("HH:mm:ss");
        test = std::make_unique<TestDatabase>(QStringLiteral("Data_Base"), QStringLiteral("ORACLE"), GetParam());
        test->run({QStringLiteral("create table lote (id number(10), peso number(12,3), emissao date, entrada date, "
                                  "obs varchar2(20), foto blob)")});
        auto insert =
            test->query(QStringLiteral("insert into lote values (:id, :peso, :emissao, :entrada, :obs, :foto)"));
        // The two rows are chosen as pairs: entrada has a time of day in row 1 and midnight in row
        // 2, obs is numeric text and then letters, foto is null and then a single zero byte, which
        // is a value and not a null.
        const std::pair<int, std::array<QVariant, 5>> rows[] = {
            {1,
             {1234.5, QDateTime(QDate(2026, 1, 31), QTime(0, 0)), QDateTime(QDate(2026, 1, 31), QTime(8, 5, 9)),
              QStringLiteral("12"), QVariant()}},
            {2,
             {-0.25, QDateTime(QDate(2026, 2, 1), QTime(0, 0)), QDateTime(QDate(2026, 2, 1), QTime(0, 0)),
              QStringLiteral("abc"), QByteArray(1, '\0')}},
        };
        // Names and values are matched by position, so this order must follow the order of the
        // values in rows.
        const char* const names[] = {"peso", "emissao", "entrada", "obs", "foto"};
        for (const auto& [id, values] : rows) {
            insert->paramByName(QStringLiteral("id")).setAsInteger(id);
            for (size_t at = 0; at < values.size(); ++at)
                insert->paramByName(QString::fromLatin1(names[at])).setValue(values[at]);
            insert->execSQL();
        }
        // A column with no declared type whose first value is null is of no known type on the
        // embedded engine; a server knows every result column's type.
        query = test->query(QStringLiteral("select id, peso, emissao, entrada, obs, foto, "
                                           "case when id = 2 then 2.5 end as extra from lote order by id"));
        // Opening leaves the cursor on row 1; tests that need row 2 call next() themselves.
        query->open();
    }
    void TearDown() override { db::formatSettings() = saved; }

    db::FormatSettings saved;
    std::unique_ptr<TestDatabase> test;
    std::unique_ptr<db::Query> query;
};

TEST_P(FieldTest, FieldsAreFoundByIndexOrByNameWithoutRegardToCase) {
    EXPECT_EQ(query->fieldCount(), 7);
    EXPECT_EQ(query->fieldByName(QStringLiteral("Peso")).index(), 1);
    EXPECT_EQ(query->fieldByName(QStringLiteral("peso")).fieldName(), QStringLiteral("PESO"));
    // fieldIndex() reports an unknown name as -1, while fieldByName() throws and quotes the name
    // as it was asked for.
    EXPECT_EQ(query->fieldIndex(QStringLiteral("nope")), -1);
    expectError([&] { query->fieldByName(QStringLiteral("nope")); }, QStringLiteral("Field 'nope' not found"));
    // Seven columns have the indexes 0 to 6, so 7 is the first one out of range.
    expectError([&] { query->field(7); }, QStringLiteral("Field index out of range (7)"));

    const db::Field obs = query->field(4);
    EXPECT_EQ(obs.displayName(), QStringLiteral("OBS"));
    // A Field refers to the query's column and holds no copy of it: the name set through this
    // const object shows up in a Field looked up afresh.
    obs.setDisplayName(QStringLiteral("Observação"));
    EXPECT_EQ(query->fieldByName(QStringLiteral("OBS")).displayName(), QStringLiteral("Observação"));
}

TEST_P(FieldTest, DataTypesAndDisplayTextsFollowTheModuleSettings) {
    struct Case {
        int field;
        FieldType type;
        const char* firstRow;
        const char* secondRow;
    };
    // The texts show the display rules: 1234.5 becomes 1234,5 with no thousand separator, a time
    // of midnight is left out, a null blob is empty and any other blob reads (BLOB). Column 6 is
    // null in row 1, so its type depends on the backend.
    const Case cases[] = {
        {0, FieldType::Integer, "1", "2"},
        {1, FieldType::Float, "1234,5", "-0,25"},
        {2, FieldType::DateTime, "31/01/2026", "01/02/2026"},
        {3, FieldType::DateTime, "31/01/2026 08:05:09", "01/02/2026"},
        {4, FieldType::String, "12", "abc"},
        {5, FieldType::Blob, "", "(BLOB)"},
        {6, GetParam() == testing_db::Backend::Server ? FieldType::Float : FieldType::Other, "", "2,5"},
    };
    for (const Case& c : cases) {
        // The case before left the cursor on row 2, so each case starts by going back.
        query->first();
        const db::Field field = query->field(c.field);
        EXPECT_EQ(field.dataType(), c.type) << c.field;
        EXPECT_EQ(field.displayText(), QString::fromUtf8(c.firstRow)) << c.field;
        EXPECT_EQ(field.asString(), field.displayText()) << c.field;
        // The same Field object is read again after the move: it follows the cursor and gives the
        // text of row 2.
        query->next();
        EXPECT_EQ(field.displayText(), QString::fromUtf8(c.secondRow)) << c.field;
    }
}

TEST_P(FieldTest, ValuesConvertOrFailWithAClearMessage) {
    const db::Field peso = query->fieldByName(QStringLiteral("peso"));
    const db::Field obs = query->fieldByName(QStringLiteral("obs"));
    const db::Field entrada = query->fieldByName(QStringLiteral("entrada"));
    const db::Field foto = query->fieldByName(QStringLiteral("foto"));

    // The half is rounded away from zero: 1234.5 gives 1235, where rounding to the even neighbour
    // would give 1234.
    EXPECT_EQ(peso.asInteger(), 1235) << "a float is rounded";
    EXPECT_EQ(obs.asInteger(), 12);
    EXPECT_DOUBLE_EQ(obs.asFloat(), 12.0);
    EXPECT_EQ(entrada.asDateTime(), QDateTime(QDate(2026, 1, 31), QTime(8, 5, 9)));
    // A null converts without an error, to 0 as an integer and to an invalid date and time.
    EXPECT_TRUE(foto.isNull());
    EXPECT_EQ(foto.asInteger(), 0);
    EXPECT_FALSE(foto.asDateTime().isValid());
    EXPECT_EQ(peso.value(), QVariant(1234.5));

    // In row 2 obs holds letters, so the number conversions that worked on row 1 now fail and
    // quote the text.
    query->next();
    expectError([&] { obs.asInteger(); }, QStringLiteral("'abc' is not a valid integer value"));
    expectError([&] { obs.asFloat(); }, QStringLiteral("'abc' is not a valid floating point value"));
    expectError([&] { peso.asDateTime(); }, QStringLiteral("Invalid conversion to a date and time"));
    // The single zero byte comes back with its length of 1, so blob bytes are not cut at a zero.
    EXPECT_EQ(foto.asBytes(), QByteArray(1, '\0'));
}

TEST_P(FieldTest, ABlobHoldingABitmapBecomesAnImage) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 30));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // Without an encoded bitmap the rest would prove nothing, hence ASSERT, which ends the test
    // here.
    ASSERT_TRUE(picture.save(&buffer, "BMP"));

    test->run({QStringLiteral("create table logo (id number(10), logotipo blob)")});
    auto insert = test->query(QStringLiteral("insert into logo values (:id, :logotipo)"));
    // One row for each outcome of imageFromBlob(): a bitmap is decoded, a null blob gives a null
    // image, and bytes that are no picture raise an error.
    const std::pair<int, QVariant> rows[] = {{1, bmp}, {2, QVariant()}, {3, QByteArray("not a picture")}};
    for (const auto& [id, blob] : rows) {
        insert->paramByName(QStringLiteral("id")).setAsInteger(id);
        insert->paramByName(QStringLiteral("logotipo")).setValue(blob);
        insert->execSQL();
    }

    auto logo = test->query(QStringLiteral("select logotipo from logo order by id"));
    logo->open();
    const QImage loaded = db::imageFromBlob(logo->field(0));
    EXPECT_EQ(loaded.size(), QSize(3, 2));
    // Pixel (2, 1) is the far corner of the 3 by 2 picture, so the data has to be decoded to its
    // end.
    EXPECT_EQ(loaded.pixelColor(2, 1), QColor(200, 10, 30));
    logo->next();
    EXPECT_TRUE(db::imageFromBlob(logo->field(0)).isNull());
    logo->next();
    expectError([&] { db::imageFromBlob(logo->field(0)); }, QStringLiteral("Bitmap image is not valid"));
}

} // namespace

// Every test of the fixture is run with both backends, and backendName supplies the suffix that
// tells the two runs apart.
INSTANTIATE_TEST_SUITE_P(Drivers, FieldTest,
                         ::testing::Values(testing_db::Backend::Embedded, testing_db::Backend::Server),
                         testing_db::backendName);
