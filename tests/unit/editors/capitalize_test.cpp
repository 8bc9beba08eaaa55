#include "editors/capitalize.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using sorelta::editors::CapitalizeFilter;

namespace {

// Types `keys` into `w` one key at a time, as the keyboard does: Turkish
// letters one by one; "⌫" is Backspace, "⇐" Shift+Left (selects the
// character before the caret).
void typeKeys(QWidget* w, const QString& keys)
{
    for (QChar c : keys) {
        if (c == u'⌫')
            QTest::keyClick(w, Qt::Key_Backspace);
        else if (c == u'⇐')
            QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct Typed {
    const char* keys;
    const char* shown;
};

} // namespace

TEST(CapitalizeFilter, TypedWordsAndTheSmallWords)
{
    const Typed cases[] = {
        // every word gets its capital, the conjunctions and postpositions not
        {"kıdemli yazılım mühendisi ve takım lideri", "Kıdemli Yazılım Mühendisi ve Takım Lideri"},
        {"ali ile veli", "Ali ile Veli"},
        {"yazılım veya donanım", "Yazılım veya Donanım"},
        {"ankara ama istanbul", "Ankara ama İstanbul"},
        {"araştırma için proje", "Araştırma için Proje"},
        {"okul ya da iş", "Okul ya da İş"},
        {"ben de geldim, sen de.", "Ben de Geldim, Sen de."},
        {"biliyorum ki olur", "Biliyorum ki Olur"},
        // first in the field, or after a full stop: a capital as any word
        {"ve sonra", "Ve Sonra"},
        {"ya da olmaz", "Ya da Olmaz"},
        {"bitti. ve sonra", "Bitti. Ve Sonra"},
        // words that only start like one
        {"veli ilemi dahi", "Veli İlemi Dahi"},
        {"istanbul", "İstanbul"},
        {"ışık", "Işık"},
        {"çağrı.şule", "Çağrı.Şule"},
        // only the first key of a word is touched; typed capitals stay
        {"aLİ", "ALİ"},
        {"x Ve y", "X Ve Y"},
        {"0532 ab", "0532 Ab"},
        // a correction sticks: the filter's capital deleted or selected and
        // typed over in small letters
        {"ali v⌫veli", "Ali veli"},
        {"ali v⇐veli", "Ali veli"},
        {"v⌫van", "van"},
        // deleting something else does not count as a correction
        {"ali vx⌫eli", "Ali Veli"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.keys);
        QLineEdit edit;
        CapitalizeFilter::install(&edit);
        typeKeys(&edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
    }
}

TEST(CapitalizeFilter, EditableListsBehaveLikeEdits)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QString(), QStringLiteral("Erkek"), QStringLiteral("Kadın")});
    CapitalizeFilter::install(&combo);
    typeKeys(&combo, QStringLiteral("anne ve baba"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Anne ve Baba"));
}

// A text the program sets has no capitals of the filter: a small word in it
// keeps its capital when the user types on after it.
TEST(CapitalizeFilter, ProgramSetTextIsLeftAlone)
{
    QLineEdit edit;
    CapitalizeFilter::install(&edit);
    typeKeys(&edit, QStringLiteral("x ve"));
    edit.setText(QStringLiteral("Ali Ve"));
    edit.setCursorPosition(6);
    typeKeys(&edit, QStringLiteral(" veli"));
    EXPECT_EQ(edit.text(), QStringLiteral("Ali Ve Veli"));
}

TEST(CapitalizeFilter, SwitchedOffEveryKeyStaysAsTyped)
{
    CapitalizeFilter::setActive(false);
    QLineEdit edit;
    CapitalizeFilter::install(&edit);
    typeKeys(&edit, QStringLiteral("ali ve istanbul"));
    CapitalizeFilter::setActive(true);
    EXPECT_EQ(edit.text(), QStringLiteral("ali ve istanbul"));
    edit.clear();
    typeKeys(&edit, QStringLiteral("ali ve istanbul"));
    EXPECT_EQ(edit.text(), QStringLiteral("Ali ve İstanbul"));
}
