#pragma once
// Pictures kept in blob columns (company logos are Windows bitmaps). Separate from the query
// library so that programs without a GUI do not pull in QtGui.

#include <QImage>

namespace db {

class Field;

// The image a blob field holds at the query's current row; a null image for a null field. Fails
// with "Bitmap image is not valid" when the bytes are no image Qt can read.
QImage imageFromBlob(const Field& field);

} // namespace db
