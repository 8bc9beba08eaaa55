#include "app/rtfplain.h"

#include <gtest/gtest.h>

using namespace sorelta::app;

TEST(RtfPlainText, KeepsTheTextOfTheDocument)
{
    struct Case {
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg1254{\fonttbl{\f0 Segoe UI;}}{\colortbl;\red0\green0\blue0;}\f0\fs20 Merhaba\par D\'fcnya\par})",
         QStringLiteral("Merhaba\nDünya\n")},
        {R"({\rtf1{\*\generator Riched20;}\uc1\u350?irket \u304?stanbul\line x})", QStringLiteral("Şirket İstanbul\nx")},
        {R"({\rtf1 a\{b\}c\\d\tab e})", QStringLiteral("a{b}c\\d\te")},
        {R"({\rtf1 {\pntext\f1\'b7\tab}Madde \'de\'dd\'fd})", QStringLiteral("Madde Şİı")},
        {R"({\rtf1 unbalanced {{{ text)", QStringLiteral("unbalanced  text")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtfPlainText(c.rtf), c.text) << c.rtf.toStdString();
}
