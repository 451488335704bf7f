#pragma once
// Values between the driver seam and the server's text format. Parameters go as text with the type
// the server should read them as: text untyped (the server takes the type its use asks for),
// numbers as numeric (a float8 parameter would keep the server from using a numeric index), dates as
// timestamp, blobs as bytea in binary.

#include "db/Driver.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <vector>

typedef unsigned int Oid;

namespace db::postgres {

struct ParameterValue {
    Oid type = 0; // 0: untyped
    bool null = true;
    bool binary = false;
    QByteArray data;
};

ParameterValue parameterValue(const QVariant& value);

// The parameter arrays libpq takes, pointing into values, which must outlive them.
struct ParameterArrays {
    // untypedAsText: an untyped parameter goes as text, for a statement whose use of it gives the
    // server no type (Oracle reads such a parameter as text). used: which parameters the statement
    // names; one it does not name still needs a type. Empty: all of them.
    explicit ParameterArrays(const QVector<ParameterValue>& values, bool untypedAsText = false,
                             const QVector<bool>& used = {});
    int count() const { return int(types.size()); }
    std::vector<Oid> types;
    std::vector<const char*> data;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// The contract's data type of a result column of the server type `type` with modifier `modifier`.
FieldType fieldType(Oid type, int modifier);
// A value of a column of that data type from the server's text.
QVariant columnValue(FieldType type, Oid serverType, const char* text, int length);

} // namespace db::postgres
