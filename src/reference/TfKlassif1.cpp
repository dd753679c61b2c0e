/*
 * Shows the classifier records of data set "taKlassif1" in a grid, with an edit panel on Panel2
 * and a filter bar for group and name. The constructor labels the fields, hands the data set to
 * the base window and, only when that succeeds, adds the two filter controls, binds five editors
 * in a form and wires the group editor's button to a pick list. Each filter value is kept in the
 * data set's filter under its own atom name; the constructor reads those atoms back into the
 * controls, and ApplyFilter writes them and returns the conditions joined with AND.
 */
#include "TfKlassif1.h"

#include <QFormLayout>
#include <QLabel>

#include "GridColumnOrder.h"
#include "PickPairName.h"
#include "data/CaseFold.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/FilterBuilder.h"
#include "data/SqlHelpers.h"
#include "data/TData1.h"
#include "data/Translate.h"
#include "ui/TDBEditBtn.h"
#include "ui/TDBMemo.h"
#include "ui/TDynFilterDBCombo.h"
#include "ui/TDynFilterEdit.h"

namespace {

// Atom names under which the filter values are stored; the constructor and ApplyFilter must use
// the same name for a value to come back.
const QString GroupAtom = QStringLiteral("Kl1GrID");
const QString NameAtom = QStringLiteral("Kl1Nimi");

} // namespace

TfKlassif1::TfKlassif1(const WindowContext &context, QWidget *parent)
    : TfLk2FilterVorm1(context, parent)
    , m_filterGroup(new TDynFilterDBCombo())
    , m_filterName(new TDynFilterEdit())
    , m_id(new TDBEdit(Panel2()))
    , m_name(new TDBEdit(Panel2()))
    , m_code(new TDBEdit(Panel2()))
    , m_group(new TDBEditBtn(Panel2()))
    , m_comment(new TDBMemo(Panel2()))
{
    setObjectName(QStringLiteral("fKlassif1"));
    setWindowTitle(Translate(QStringLiteral("Klassifikaatorid")));
    // context.data may be null, and then so is the data set; whether the window goes on is decided
    // by setDataSet below.
    data::DataSet *classifiers = context.data ? context.data->dataSet(QStringLiteral("taKlassif1")) : nullptr;
    if (classifiers) {
        for (auto [field, label] : {std::pair<const char *, const char *>{"KL1ID", "ID"},
                                    {"KL1NIMI", "Nimetus"},
                                    {"KL1GRNIMI", "Grupp"},
                                    {"KL1KOOD", "LisaKood"},
                                    {"KL1KOMMENT", "Kommentaarid"}})
            classifiers->defineField(QString::fromLatin1(field)).setDisplayLabel(Translate(QString::fromLatin1(label)));
    }
    // When setDataSet refuses, no filters, editors or restored filter are set up; the window keeps
    // only what the base class built.
    if (!setDataSet(classifiers))
        return;
    SetGridColumnOrder(DBGrid2(), {QStringLiteral("KL1ID"), QStringLiteral("KL1NIMI"), QStringLiteral("KL1GRNIMI"),
                                   QStringLiteral("KL1KOOD"), QStringLiteral("KL1KOMMENT")});

    m_filterGroup->setObjectName(QStringLiteral("dfdbcKlassifGr"));
    m_filterGroup->setMinimumContentsLength(20);
    // The group filter lists "taKlassif1GrL", shows KL1GRNIMI and keeps KL1GRID as its key value,
    // which ApplyFilter reads.
    m_filterGroup->setList(context.data->dataSet(QStringLiteral("taKlassif1GrL")), QStringLiteral("KL1GRID"),
                           QStringLiteral("KL1GRNIMI"));
    addFilterControl(m_filterGroup, Translate(QStringLiteral("Grupp:")));
    m_filterName->setObjectName(QStringLiteral("dfeKlassifNimi"));
    addFilterControl(m_filterName, Translate(QStringLiteral("Nimetus:")));

    m_id->setObjectName(QStringLiteral("edKl1Id"));
    m_id->bind(DataSource1(), QStringLiteral("KL1ID"), context.ui);
    m_name->setObjectName(QStringLiteral("edKl1Nimi"));
    m_name->setMaxLength(60);
    m_name->bind(DataSource1(), QStringLiteral("KL1NIMI"), context.ui);
    m_code->setObjectName(QStringLiteral("edKl1Kood"));
    m_code->bind(DataSource1(), QStringLiteral("KL1KOOD"), context.ui);
    m_group->setObjectName(QStringLiteral("edKl1GrNimi"));
    m_group->bind(DataSource1(), QStringLiteral("KL1GRNIMI"), context.ui);
    m_comment->setObjectName(QStringLiteral("mKl1Komment"));
    m_comment->bind(DataSource1(), QStringLiteral("KL1KOMMENT"), context.ui);
    // Each editor gets a translated caption as its buddy label, so the label's shortcut moves
    // focus to that editor.
    auto *form = new QFormLayout(Panel2());
    for (auto [edit, caption] : {std::pair<QWidget *, const char *>{m_id, "ID"},
                                 {m_name, "Nimetus"},
                                 {m_code, "LisaKood"},
                                 {m_group, "Grupp"},
                                 {m_comment, "Kommentaarid"}}) {
        auto *title = new QLabel(Translate(QString::fromLatin1(caption)), Panel2());
        title->setBuddy(edit);
        form->addRow(title, edit);
    }
    // context is captured by value because the button can be clicked after the constructor's
    // reference parameter is gone.
    connect(m_group, &TDBEditBtn::OnBtnClick, this, [this, context] {
        runCommand([this, context] {
            PickPairName(*context.data, *m_group, QStringLiteral("taKlassif1GrL"), QStringLiteral("KL1GRID"),
                         Translate(QStringLiteral("Klassifikaatorite grupid")));
        });
    });

    // A filter set in this window earlier in the run comes back with it.
    data::TMySQLDataSetFilter &filter = data::FilterFor(*classifiers);
    QString value;
    bool restored = false;
    if (data::FindAtom(filter, GroupAtom, &value)) {
        m_filterGroup->setKeyValue(value);
        restored = true;
    }
    if (data::FindAtom(filter, NameAtom, &value)) {
        m_filterName->setText(value);
        restored = true;
    }
    // Applied through runCommand, and only when at least one atom was found, so an unfiltered
    // window is not requeried.
    if (restored)
        runCommand([this] { ApplyFilter(); });
}

// Returns the conditions joined with " AND ", or an empty string when no filter is set or there is
// no data set. BeginFilter and CommitFilter bracket the atoms written in between.
QString TfKlassif1::ApplyFilter()
{
    data::DataSet *classifiers = dataSet();
    if (!classifiers)
        return QString();
    data::TMySQLDataSetFilter &filter = data::FilterFor(*classifiers);
    data::BeginFilter(filter);
    QStringList parts;
    const QString group = m_filterGroup->keyValue();
    if (!group.isEmpty()) {
        // The key goes through toLongLong, so the condition holds only a number: key "12" gives
        // "Kl1GrID=12", and a key that is not a number gives "Kl1GrID=0".
        const QString condition = QStringLiteral("Kl1GrID=") + QString::number(group.toLongLong());
        data::SetAtom(filter, GroupAtom, group, m_filterGroup->currentText(), condition);
        parts << condition;
    }
    const QString name = m_filterName->text();
    if (!name.isEmpty()) {
        // The typed text stays text, whatever apostrophes it holds.
        const QString condition = data::CaseFold::Containing(QStringLiteral("Kl1Nimi"), name);
        data::SetAtom(filter, NameAtom, name, name, condition);
        parts << condition;
    }
    data::CommitFilter(filter);
    return parts.join(QStringLiteral(" AND "));
}
