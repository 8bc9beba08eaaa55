#pragma once

#include "exchange/record.h"

#include <QString>

namespace sorelta::exchange {

// The level words of the rated sections as the editors list them, and the
// level pictures a row stores for them.
enum class Scale { Skill, Language };

// The position (1..5 for skills, 1..6 for languages) of a level given in
// our words ("Uzman", "B2") or in the words other programs use ("Expert",
// "Native speaker", LinkedIn's "Full professional proficiency"); 0 when
// unknown.
int levelPosition(Scale scale, const QString& words);
// Our word for a position ("Uzman", "C1"); empty for 0.
QString levelWord(Scale scale, int position);
// Writes seviye and the picture columns for a position into `row`.
void setLevel(RecordRow& row, Scale scale, int position);
// The picture columns of a scale.
QStringList pictureColumns(Scale scale);

} // namespace sorelta::exchange
