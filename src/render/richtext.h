#pragma once

#include "render/expression.h"

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <memory>

namespace sorelta::render {

// The document a rich-text object prints: `source` with each field
// reference replaced by its value. An RTF value brings its own formatting
// (read by the program's RTF reader, which never fails on broken input)
// but prints in the family of `baseFont`, its commonest size at the size
// of `baseFont` and other sizes in proportion; any other value is plain
// text in `baseFont`. E-mail and web addresses become anchors. The document is laid out on
// measureDevice() with no margin; its width is still to be set.
std::unique_ptr<QTextDocument> buildRichDocument(const QString& source, const FieldLookup& lookup,
                                                 const QFont& baseFont);

} // namespace sorelta::render
