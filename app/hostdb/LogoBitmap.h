#pragma once
// Company logos for the demo database, stored as the host keeps them: Windows bitmap files
// (24 bits per pixel, bottom-up rows) in the LOGOTIPO column.

#include <QByteArray>
#include <QtGlobal>

namespace hostdb {

// A small emblem in the company's colour (0xRRGGBB) that differs by company code.
QByteArray companyLogoBitmap(int codigoEmpresa, quint32 colour);

} // namespace hostdb
