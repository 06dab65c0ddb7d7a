#pragma once

#include <QString>

namespace glyphor {

// Turns a chooser filter of the form "Description |*.ext;*.ext2" (pairs of
// description and patterns, all separated by "|") into Qt's form
// "Description (*.ext *.ext2)", one filter per ";;". "*.exe" becomes "*",
// since programs carry no extension here. An empty filter stays empty.
QString qtFileFilter(const QString &filter);

} // namespace glyphor
