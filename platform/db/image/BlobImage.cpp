/*
 * Decodes a blob field into a picture, keeping a null field apart from bytes that cannot be
 * decoded.
 */
#include "db/image/BlobImage.h"

#include "db/DatabaseError.h"
#include "db/Field.h"

namespace db {

QImage imageFromBlob(const Field& field) {
    if (field.isNull())
        return {};
    QImage image;
    if (!image.loadFromData(field.asBytes()))
        throw DatabaseError(QStringLiteral("Bitmap image is not valid"));
    return image;
}

} // namespace db
