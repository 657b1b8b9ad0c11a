// Qt's own texts speak Chinese once the program's locales are in use: the
// edit menu of every edit and the buttons of Qt's dialogs.
#include "app/clientapp.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(QtTexts, TheEditMenuAndDialogButtonsAreChinese)
{
    UseProgramLocales();

    QLineEdit edit(QStringLiteral("浙A12345"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_TRUE(menu);
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts.append(a->text().section(QLatin1Char('\t'), 0, 0)); // without its shortcut
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first().toStdString(), "撤消(&U)");
    EXPECT_TRUE(texts.contains(QStringLiteral("全选"))) << texts.join(' ').toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QLatin1String("Undo")) || text.contains(QLatin1String("Select All")))
            << text.toStdString();

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "取消");
}

TEST(QtTexts, ASecondLoadKeepsTheFirst)
{
    EXPECT_TRUE(LoadQtTranslations(QLocale(QLocale::Chinese, QLocale::China)));
    EXPECT_TRUE(LoadQtTranslations(QLocale(QLocale::Chinese, QLocale::China)));
}

} // namespace
