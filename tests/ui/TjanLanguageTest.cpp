// The loaded language applied to a window: its texts by key, back to Estonian from any language, and
// the texts the window changes itself left alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "data/TLangModule1.h"
#include "data/Translate.h"
#include "ui/TjanLanguage.h"

// A framework base that makes a button of its own, and a window made on it.
class TBaseVorm : public QWidget
{
    Q_OBJECT
public:
    TBaseVorm()
    {
        auto *close = new QPushButton(QStringLiteral("Sulge"), this);
        close->setObjectName(QStringLiteral("btnSulge"));
        TjanLanguage::MarkDeclared(this, "TBaseVorm");
    }
};

class TfProov : public TBaseVorm
{
    Q_OBJECT
public:
    TfProov()
    {
        setWindowTitle(QStringLiteral("Proovaken"));
        auto *layout = new QVBoxLayout(this);
        label = new QLabel(QStringLiteral("Nimi:"), this);
        label->setObjectName(QStringLiteral("lblNimi"));
        count = new QLabel(QStringLiteral("0 rida"), this);
        count->setObjectName(QStringLiteral("lblArv"));
        box = new QCheckBox(QStringLiteral("Aktiivne"), this);
        box->setObjectName(QStringLiteral("cbAktiivne"));
        box->setToolTip(QStringLiteral("Ainult aktiivsed"));
        combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cbLiik"));
        combo->addItems({QStringLiteral("Klient"), QStringLiteral("Partner")});
        tabs = new QTabWidget(this);
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("tsLoend"));
        tabs->addTab(page, QStringLiteral("Loend"));
        // Has no object name, so it cannot form a key; the loop at the end checks that its text
        // never shows up among the collected texts.
        auto *nameless = new QLabel(QStringLiteral("Nimeta"), this);
        (void)nameless;
        for (QWidget *w : std::initializer_list<QWidget *>{label, count, box, combo, tabs})
            layout->addWidget(w);
    }
    QLabel *label;
    QLabel *count;
    QCheckBox *box;
    QComboBox *combo;
    QTabWidget *tabs;
};

namespace {

class TjanLanguageTest : public ::testing::Test
{
protected:
    // Resets the message translations to an empty set after each test, so none carry over into the
    // next test.
    void TearDown() override { SetMessageTranslations({}); }
    void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(QDir(m_dir.path()).filePath(file));
        // ASSERT_TRUE returns from this void helper on failure; the test body still continues
        // without the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

TEST_F(TjanLanguageTest, TextsByKeyBackToEstonianAndTheWindowsOwnChangesKept)
{
    // Keys are class name, object name and property, with the window's own caption keyed by class
    // name alone; combo items are joined by "~~", so "Client~~Partner" gives item 0 "Client" and
    // item 1 "Partner".
    write(QStringLiteral("english.lng"), "[Language]\nName=English\n[Translations]\n"
                                         "TfProov.Caption=Test window\n"
                                         "TfProov.lblNimi.Caption=Name:\n"
                                         "TfProov.cbAktiivne.Caption=Active\n"
                                         "TfProov.cbAktiivne.Hint=Active ones only\n"
                                         "TfProov.cbLiik.Items=Client~~Partner\n"
                                         "TfProov.tsLoend.Caption=List\n"
                                         "TBaseVorm.btnSulge.Caption=Close\n"
                                         "TfProov.btnSulge.Caption=Wrong class\n");
    // Holds only the label's caption, so it shows what happens to keys a language lacks.
    write(QStringLiteral("deutsch.lng"),
          "[Language]\nName=Deutsch\n[Translations]\nTfProov.lblNimi.Caption=Name (de):\n");
    TLangModule1 lang({m_dir.path()});
    TfProov window;
    // The helper is attached before any language is loaded, so the window still shows its Estonian
    // texts.
    new TjanLanguage(&window, lang);
    EXPECT_EQ(window.label->text(), QStringLiteral("Nimi:"));

    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("english.lng")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Test window"));
    EXPECT_EQ(window.label->text(), QStringLiteral("Name:"));
    EXPECT_EQ(window.box->text(), QStringLiteral("Active"));
    EXPECT_EQ(window.box->toolTip(), QStringLiteral("Active ones only"));
    EXPECT_EQ(window.combo->itemText(0), QStringLiteral("Client"));
    EXPECT_EQ(window.tabs->tabText(0), QStringLiteral("List"));
    // Found by object name because the base class keeps no pointer to the button.
    EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("btnSulge"))->text(), QStringLiteral("Close"));

    // The window counts on: its own text stays through a change of language.
    window.count->setText(QStringLiteral("5 rida"));
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("deutsch.lng")));
    EXPECT_EQ(window.label->text(), QStringLiteral("Name (de):"));
    // What German lacks is Estonian, not English.
    EXPECT_EQ(window.box->text(), QStringLiteral("Aktiivne"));
    // The English title does not carry over, because German has no TfProov.Caption entry.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Proovaken"));
    EXPECT_EQ(window.count->text(), QStringLiteral("5 rida"));
    // An empty language name is expected to succeed and bring back the Estonian texts.
    ASSERT_TRUE(lang.LoadLanguage(QString()));
    EXPECT_EQ(window.label->text(), QStringLiteral("Nimi:"));
    EXPECT_EQ(window.combo->itemText(1), QStringLiteral("Partner"));

    // Collected after the return to Estonian, so each pair holds a key and its Estonian text.
    const auto texts = TjanLanguage::Texts(&window);
    auto has = [&texts](const char *key, const char *text) {
        return texts.contains(qMakePair(QString::fromUtf8(key), QString::fromUtf8(text)));
    };
    EXPECT_TRUE(has("TfProov.Caption", "Proovaken"));
    EXPECT_TRUE(has("TBaseVorm.btnSulge.Caption", "Sulge"));
    // Collected combo items come joined by CRLF, not by the "~~" used in the language file.
    EXPECT_TRUE(has("TfProov.cbLiik.Items", "Klient\r\nPartner"));
    for (const auto &t : texts)
        EXPECT_NE(t.second, QStringLiteral("Nimeta"));
}

} // namespace

#include "TjanLanguageTest.moc"
