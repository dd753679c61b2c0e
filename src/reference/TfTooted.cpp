/*
 * Shows the products of data set "taTooted" in a grid, with an edit panel on Panel2 and filters
 * for group, active state and name. Most editors come from the addEdit lambda, which collects them
 * in m_edits for look-up by field name through edit(). The three price editors are also kept in
 * m_prices and watched by eventFilter, which turns a typed point or comma into the locale's
 * decimal separator. Filter values are stored as atoms in the data set's filter; the constructor
 * restores them into the controls and reapplies them, and ApplyFilter writes them and returns the
 * joined conditions.
 */
#include "TfTooted.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

#include "GridColumnOrder.h"
#include "PickPairName.h"
#include "data/CaseFold.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/FilterBuilder.h"
#include "data/SqlHelpers.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "ui/TDBCheckBox.h"
#include "ui/TDBEditBtn.h"
#include "ui/TDBMemo.h"
#include "ui/TDynFilterComboBox.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TDynFilterEdit.h"

namespace {

// Atom names shared by the restoring code in the constructor and ApplyFilter.
const QString GroupAtom = QStringLiteral("TooteGrID");
const QString ActiveAtom = QStringLiteral("ToodeAktiivne");
const QString NameAtom = QStringLiteral("TooteNimi");

} // namespace

TfTooted::TfTooted(const WindowContext &context, QWidget *parent)
    : TfLk2FilterVorm1(context, parent)
    , m_filterGroup(new TDynFilterDBCombo())
    , m_filterActive(new TDynFilterComboBox())
    , m_filterName(new TDynFilterEdit())
    , m_group(new TDBEditBtn(Panel2()))
    , m_active(new TDBCheckBox(Translate(QStringLiteral("Aktiivne")), Panel2()))
    , m_comment(new TDBMemo(Panel2()))
{
    setObjectName(QStringLiteral("fTooted"));
    setWindowTitle(Translate(QStringLiteral("Tooted")));
    data::DataSet *products = context.data ? context.data->dataSet(QStringLiteral("taTooted")) : nullptr;
    if (products) {
        for (auto [field, label] : {std::pair<const char *, const char *>{"TOOTEID", "TooteKood"},
                                    {"TOOTENIMI", "TooteNimi"},
                                    {"TOOTEGRNIMI", "Tootegrupp"},
                                    {"TOOTETOOTJA", "Tootja"},
                                    {"TOOTEKOODLAOS", "KoodLaos"},
                                    {"TOOTEKULUMAT", "TooteKuluMaterjal"},
                                    {"TOOTEKOMMENT", "Kommentaarid"},
                                    {"TOODEAKTIIVNE", "ToodeAktiivne"},
                                    {"TOOTEHINDKMTA", "HindKMta"},
                                    {"TOOTEKMPROC", "KMProts"},
                                    {"TOOTEHINDKMGA", "HindKMga"},
                                    {"TOOTEYHIK", "Ühik"}})
            products->defineField(QString::fromLatin1(field)).setDisplayLabel(Translate(QString::fromUtf8(label)));
        // The group key stays hidden; the grid and editor show the group's name, TOOTEGRNIMI,
        // instead.
        products->defineField(QStringLiteral("TOOTEGRID")).setVisible(false);
    }
    // When setDataSet refuses, the filters, editors and restored filter are not set up.
    if (!setDataSet(products))
        return;
    SetGridColumnOrder(DBGrid2(),
                       {QStringLiteral("TOOTEID"), QStringLiteral("TOOTENIMI"), QStringLiteral("TOOTEGRNIMI")});

    m_filterGroup->setObjectName(QStringLiteral("dfdbcTooteGrupp"));
    m_filterGroup->setMinimumContentsLength(16);
    m_filterGroup->setList(context.data->dataSet(QStringLiteral("taTooteGrupidL")), QStringLiteral("TOOTEGRID"),
                           QStringLiteral("TOOTEGRNIMI"));
    addFilterControl(m_filterGroup, Translate(QStringLiteral("Grupp:")));
    m_filterActive->setObjectName(QStringLiteral("dfcbToodeAktiivne"));
    m_filterActive->setMinimumContentsLength(4);
    // The items shown are the translated yes and no texts, while value() returns the matching
    // TData1::Yes or TData1::No, which ApplyFilter puts into the condition.
    m_filterActive->setItemsAndValues({context.data->JahText, context.data->EiText},
                                      {QString::fromLatin1(data::TData1::Yes), QString::fromLatin1(data::TData1::No)});
    addFilterControl(m_filterActive, Translate(QStringLiteral("Aktiivne:")));
    m_filterName->setObjectName(QStringLiteral("dfeTooteNimi"));
    addFilterControl(m_filterName, Translate(QStringLiteral("Nimetus:")));

    auto *form = new QFormLayout(Panel2());
    // Builds one editor named "ed" plus the field, e.g. "edTOOTENIMI", binds it, adds it under a
    // caption and appends it to m_edits. A maxLength of 0 sets no limit. The editor is returned so
    // the price editors can be collected.
    auto addEdit = [&](const char *field, const char *caption, int maxLength) {
        auto *e = new TDBEdit(Panel2());
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->bind(DataSource1(), QString::fromLatin1(field), context.ui);
        auto *title = new QLabel(Translate(QString::fromUtf8(caption)), Panel2());
        title->setBuddy(e);
        form->addRow(title, e);
        m_edits << e;
        return e;
    };
    addEdit("TOOTEID", "Kood", 0);
    addEdit("TOOTENIMI", "Nimetus", 60);
    addEdit("TOOTETOOTJA", "Tootja", 60);
    addEdit("TOOTEKULUMAT", "Kulumaterjal", 60);
    addEdit("TOOTEKOODLAOS", "KoodLaos", 20);
    m_group->setObjectName(QStringLiteral("edTOOTEGRNIMI"));
    m_group->bind(DataSource1(), QStringLiteral("TOOTEGRNIMI"), context.ui);
    auto *groupTitle = new QLabel(Translate(QStringLiteral("Tootegrupp")), Panel2());
    groupTitle->setBuddy(m_group);
    form->addRow(groupTitle, m_group);
    m_active->setObjectName(QStringLiteral("cbToodeAktiivne"));
    m_active->bind(DataSource1(), QStringLiteral("TOODEAKTIIVNE"), context.ui);
    // The checkbox carries its own text, so its row has an empty caption.
    form->addRow(QString(), m_active);
    // Only these three editors go into m_prices, and only they get the event filter that replaces
    // the decimal separator.
    m_prices << addEdit("TOOTEHINDKMTA", "HindKMta", 0) << addEdit("TOOTEKMPROC", "KM%", 0)
             << addEdit("TOOTEHINDKMGA", "HindKMga", 0);
    for (TDBEdit *price : std::as_const(m_prices))
        price->installEventFilter(this);
    addEdit("TOOTEYHIK", "Ühik", 10);
    m_comment->setObjectName(QStringLiteral("mTooteKomment"));
    m_comment->bind(DataSource1(), QStringLiteral("TOOTEKOMMENT"), context.ui);
    auto *commentTitle = new QLabel(Translate(QStringLiteral("Kommentaarid")), Panel2());
    commentTitle->setBuddy(m_comment);
    form->addRow(commentTitle, m_comment);

    connect(m_group, &TDBEditBtn::OnBtnClick, this, [this, context] {
        runCommand([this, context] {
            PickPairName(*context.data, *m_group, QStringLiteral("taTooteGrupidL"), QStringLiteral("TOOTEGRID"),
                         Translate(QStringLiteral("Tootegrupid")));
        });
    });

    // A filter set in this window earlier in the run comes back with it.
    data::TMySQLDataSetFilter &filter = data::FilterFor(*products);
    QString value;
    bool restored = false;
    if (data::FindAtom(filter, GroupAtom, &value)) {
        m_filterGroup->setKeyValue(value);
        restored = true;
    }
    if (data::FindAtom(filter, ActiveAtom, &value)) {
        m_filterActive->setValue(value);
        restored = true;
    }
    if (data::FindAtom(filter, NameAtom, &value)) {
        m_filterName->setText(value);
        restored = true;
    }
    if (restored)
        runCommand([this] { ApplyFilter(); });
}

// Finds an editor by its bound field name, ignoring case. m_group is not in m_edits, so
// TOOTEGRNIMI is matched separately. The checkbox, the memo and any unknown field give nullptr.
TDBEdit *TfTooted::edit(const QString &fieldName) const
{
    for (TDBEdit *e : m_edits)
        if (e->link().fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return e;
    return fieldName.compare(QStringLiteral("TOOTEGRNIMI"), Qt::CaseInsensitive) == 0 ? m_group : nullptr;
}

QString TfTooted::ApplyFilter()
{
    data::DataSet *products = dataSet();
    if (!products)
        return QString();
    data::TMySQLDataSetFilter &filter = data::FilterFor(*products);
    data::BeginFilter(filter);
    QStringList parts;
    const QString group = m_filterGroup->keyValue();
    if (!group.isEmpty()) {
        const QString condition = QStringLiteral("TooteGrID=") + QString::number(group.toLongLong());
        data::SetAtom(filter, GroupAtom, group, m_filterGroup->currentText(), condition);
        parts << condition;
    }
    // An empty value means no selection. The active atom is then written empty, while the group
    // and name atoms are left untouched when their controls are empty.
    const QString active = m_filterActive->value();
    if (active.isEmpty()) {
        data::SetAtom(filter, ActiveAtom, QString(), QString(), QString());
    } else {
        // The value is text, so it is quoted, unlike the numeric group key.
        const QString condition = QStringLiteral("ToodeAktiivne=") + data::SqlQuote(active);
        data::SetAtom(filter, ActiveAtom, active, m_filterActive->currentText(), condition);
        parts << condition;
    }
    const QString name = m_filterName->text();
    if (!name.isEmpty()) {
        // The typed text stays text, whatever apostrophes it holds.
        const QString condition = data::CaseFold::Containing(QStringLiteral("TooteNimi"), name);
        data::SetAtom(filter, NameAtom, name, name, condition);
        parts << condition;
    }
    data::CommitFilter(filter);
    return parts.join(QStringLiteral(" AND "));
}

// Handles only key presses in the price editors. qobject_cast gives nullptr for any other object,
// and m_prices never holds nullptr. Any other event goes on to the base class.
bool TfTooted::eventFilter(QObject *watched, QEvent *event)
{
    // A decimal point or comma typed into a price is the decimal separator of the user's locale.
    if (event->type() == QEvent::KeyPress && m_prices.contains(qobject_cast<TDBEdit *>(watched))) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString separator = QLocale().decimalPoint();
        // A point or comma that already is the separator passes through. This condition also ends
        // the loop when the replacement below comes back through this filter.
        if ((key->text() == QLatin1String(".") || key->text() == QLatin1String(",")) && key->text() != separator) {
            // Example: the locale uses ',' and the user types '.'. A key press with key code 0 and
            // text ',' is sent to the same editor at once, and returning true drops the original
            // '.'.
            QKeyEvent replaced(QEvent::KeyPress, 0, key->modifiers(), separator);
            QCoreApplication::sendEvent(watched, &replaced);
            return true;
        }
    }
    return TfLk2FilterVorm1::eventFilter(watched, event);
}
