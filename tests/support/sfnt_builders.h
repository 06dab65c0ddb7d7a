#pragma once

#include <QByteArray>
#include <QList>

namespace glyphor::test {

// A copy of the sfnt font in which the table oldTag is replaced by a table
// newTag holding data: the new table is appended, the directory entry of
// oldTag renamed and pointed at it. Empty when font has no table oldTag.
QByteArray withTableInPlaceOf(const QByteArray &font, const char *oldTag, const char *newTag,
                              const QByteArray &data);

// A copy of the sfnt font whose table oldTag is listed as newTag, its
// bytes where they were. Empty when font has no table oldTag.
QByteArray withTableRenamed(const QByteArray &font, const char *oldTag, const char *newTag);

// A TrueType collection holding the given single sfnt fonts as its faces,
// in order; each face's tables are copied whole.
QByteArray collectionOf(const QList<QByteArray> &fonts);

} // namespace glyphor::test
