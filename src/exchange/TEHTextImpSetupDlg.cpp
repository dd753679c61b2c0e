/*
 * A modal dialog that edits the reading format of a caller's reader and shows the effect at once.
 * The constructor copies the reader's file name and format into a second reader, m_work, opens it,
 * and fills the controls. After that, every control edit goes through the same path: copy m_work's
 * format, change one field, then applyFormat(), which closes m_work, sets the format, reopens it
 * and redraws the preview, the column list and the error label. m_filling stays set while controls
 * are written from code, so their signals do not feed back into the format. The Preview widget
 * never edits the boundaries itself; its mouse handlers call back into addBoundary, moveBoundary
 * and removeBoundary, and those end in the same applyFormat path. Only accept() hands the edited
 * format to the caller's reader, so Cancel leaves that reader as it was.
 */
#include "TEHTextImpSetupDlg.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

#include "data/Translate.h"

namespace {

// Parallel tables: the text at index i stands for the value at index i, and the line-end handler
// walks all five pairs. LineEnd::Custom has no entry, so any other typed text becomes a custom
// terminator.
const char *const lineEndItems[] = {"<none>", "[CR]", "[LF]", "[LF][CR]", "[CR][LF]"};
const TEHTextFileImp::LineEnd lineEndValues[] = {TEHTextFileImp::LineEnd::None, TEHTextFileImp::LineEnd::CR,
                                                 TEHTextFileImp::LineEnd::LF, TEHTextFileImp::LineEnd::LFCR,
                                                 TEHTextFileImp::LineEnd::CRLF};

QFont previewFont()
{
    // The preview lines up the columns character by character, so it needs a fixed pitch.
    if (QFontDatabase::families().contains(QStringLiteral("Fixedsys"))) {
        // The TypeWriter style hint steers font matching towards a typewriter face if this family
        // does not resolve exactly.
        QFont font(QStringLiteral("Fixedsys"));
        font.setStyleHint(QFont::TypeWriter);
        return font;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// Empty text gives 0, which the format reads as "none" (no quote, or fixed width for a separator).
// QChar::toLatin1 also yields 0 for a character outside Latin-1, so such a character acts like an
// empty entry.
char firstChar(const QString &text)
{
    return text.isEmpty() ? 0 : text.at(0).toLatin1();
}

// The inverse of firstChar, used to show a stored separator: the byte is read as Latin-1, so ';'
// shows as ";".
QString charText(char c)
{
    return QString(QChar::fromLatin1(c));
}

// An empty edit means "no such separator" and is stored as a null QChar; hintText maps a null
// QChar back to empty text, so filling the controls and reading them again gives the same value.
QChar hintChar(const QString &text)
{
    return text.isEmpty() ? QChar() : text.at(0);
}

QString hintText(QChar c)
{
    return c.isNull() ? QString() : QString(c);
}

} // namespace

// The file's top lines, one per row, cut into the columns as the format cuts them, under a strip
// that holds the fixed-width markers. The strip stays put when the lines scroll down.
class TEHTextImpSetupDlg::Preview : public QAbstractScrollArea
{
public:
    // Mouse edits on the marker strip go out through these three callbacks, and the preview only
    // redraws when setContent() is called. They are called without a check, so all three must be
    // set before the widget receives mouse input; the dialog's constructor sets them. moveTo
    // returns the position the marker ended up at, or -1.
    std::function<void(int)> addAt;
    std::function<int(int, int)> moveTo;
    std::function<void(int)> removeAt;

    explicit Preview(QWidget *parent)
        : QAbstractScrollArea(parent)
    {
        setFont(previewFont());
        viewport()->setBackgroundRole(QPalette::Base);
        viewport()->setAutoFillBackground(true);
        // One arrow step scrolls by one character column.
        horizontalScrollBar()->setSingleStep(charWidth());
    }

    // Takes a whole new picture at once; the scroll ranges are worked out again because the line
    // count and the column widths set the content size.
    void setContent(const QList<QStringList> &lines, const QList<int> &widths, bool separated, int startRow,
                    bool header, const QList<int> &markers)
    {
        m_lines = lines;
        m_widths = widths;
        m_separated = separated;
        m_startRow = startRow;
        m_header = header;
        m_markers = markers;
        updateScrollBars();
        viewport()->update();
    }

    // The width of '0' is taken as the width of every character, which holds for a fixed-pitch
    // font. The floor of 1 keeps positionAt() from dividing by zero.
    int charWidth() const { return qMax(1, QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'))); }
    int lineHeight() const { return QFontMetrics(font()).height(); }
    int stripHeight() const { return lineHeight() + 4; }
    int gutter() const
    {
        // Room for the largest row number plus one character and 4 pixels; with 100 lines that is
        // 3 digits, so 4 character widths plus 4.
        const int digits = static_cast<int>(QString::number(qMax<qsizetype>(1, m_lines.size())).size());
        return (digits + 1) * charWidth() + 4;
    }
    // The x of a character position of the record within the viewport.
    int xOf(int position) const { return gutter() + position * charWidth() - horizontalScrollBar()->value(); }
    // The inverse of xOf(), rounded to the nearest gap between characters: a click 2.6 characters
    // into the record gives 3. The result can be negative or past the record's end; the dialog
    // clamps it.
    int positionAt(int x) const { return qRound(double(x + horizontalScrollBar()->value() - gutter()) / charWidth()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        updateScrollBars();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        const int cw = charWidth();
        const int lh = lineHeight();
        const int strip = stripHeight();
        const int hx = horizontalScrollBar()->value();
        const int top = verticalScrollBar()->value();
        const int ascent = QFontMetrics(font()).ascent();
        const QColor rule = palette().color(QPalette::Mid);

        p.fillRect(0, 0, viewport()->width(), strip, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::ButtonText));
        for (int marker : m_markers)
            p.drawText(QRect(xOf(marker) - cw, 0, 2 * cw, strip), Qt::AlignCenter, QStringLiteral("V"));

        // Rows drawn after this point cannot paint over the marker strip, even when a row is only
        // partly visible.
        p.setClipRect(0, strip, viewport()->width(), viewport()->height() - strip);
        // In a delimited file, each column is followed by one character cell that stands for the
        // separator.
        const int gap = m_separated ? 1 : 0;
        // Two extra rows cover the partly shown rows at the bottom of the view and the rounding
        // down in the division.
        const int visible = (viewport()->height() - strip) / lh + 2;
        for (int row = top; row < m_lines.size() && row < top + visible; ++row) {
            const int y = strip + (row - top) * lh;
            p.setPen(palette().color(QPalette::PlaceholderText));
            // The row numbers are drawn at -hx, so the gutter scrolls sideways together with the
            // text. The numbers are 1-based physical lines, because the preview lines include the
            // skipped ones.
            p.drawText(QRect(-hx, y, gutter() - cw, lh), Qt::AlignRight | Qt::AlignVCenter, QString::number(row + 1));
            p.setPen(palette().color(QPalette::Text));
            const QStringList &fields = m_lines[row];
            int column = 0;
            for (int i = 0; i < fields.size() && i < m_widths.size(); ++i) {
                // A field longer than its column width is cut to that width, so the columns stay
                // lined up.
                p.drawText(xOf(column), y + ascent, fields[i].left(m_widths[i]));
                column += m_widths[i] + gap;
            }
        }

        p.setPen(rule);
        // The start and header rules run one character past the end of the record.
        const int right = xOf(recordChars()) + cw;
        if (m_separated) {
            // Between the columns, in the middle of the character that the separator takes.
            int column = 0;
            for (int i = 0; i + 1 < m_widths.size(); ++i) {
                column += m_widths[i];
                const int x = xOf(column) + cw / 2;
                p.drawLine(x, strip, x, viewport()->height());
                column += gap;
            }
        } else {
            QPen guide(rule, 1, Qt::DotLine);
            p.setPen(guide);
            for (int marker : m_markers)
                p.drawLine(xOf(marker), strip, xOf(marker), viewport()->height());
            p.setPen(rule);
        }
        // The rule above the start row. For example, with startRow 3 and the view scrolled to row
        // 0, startLine is 2 and the rule lies at the top edge of the third row; once that row is
        // scrolled above the view, startLine is negative and no rule is drawn.
        const int startLine = m_startRow - 1 - top;
        const int left = -hx;
        if (startLine >= 0)
            p.drawLine(left, strip + startLine * lh, right, strip + startLine * lh);
        // The header is the start row itself, so its bottom edge is one row further down. That
        // edge can still be in view when the start row's top edge has scrolled away, hence the
        // separate +1 test.
        if (m_header && startLine + 1 >= 0)
            p.drawLine(left, strip + (startLine + 1) * lh, right, strip + (startLine + 1) * lh);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        // Markers can only be edited in a fixed-width file, and only by clicks in the strip.
        if (at.y() >= stripHeight() || m_separated)
            return;
        const int hit = markerAt(at.x());
        // A right click on a marker removes that marker; anywhere else in the strip it adds one at
        // the nearest character gap. A left click starts a drag only when it hits a marker,
        // because hit is -1 otherwise.
        if (event->button() == Qt::RightButton) {
            if (hit >= 0)
                removeAt(hit);
            else
                addAt(positionAt(at.x()));
        } else if (event->button() == Qt::LeftButton) {
            m_dragged = hit;
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragged < 0 || !(event->buttons() & Qt::LeftButton))
            return;
        const int to = positionAt(event->position().toPoint().x());
        if (to != m_dragged) {
            // The dialog may clamp the move between the marker's neighbours. The drag then follows
            // the marker to the position it was given, so m_dragged keeps naming a marker in the
            // new m_markers. On -1 the old position is kept.
            const int got = moveTo(m_dragged, to);
            if (got >= 0)
                m_dragged = got;
        }
    }

    void mouseReleaseEvent(QMouseEvent *) override { m_dragged = -1; }

private:
    // Returns the marker's position, not its index. A marker counts as hit within half a character
    // of its x, and the first marker in list order wins.
    int markerAt(int x) const
    {
        for (int marker : m_markers)
            if (qAbs(xOf(marker) - x) <= charWidth() / 2)
                return marker;
        return -1;
    }

    // Record width in characters: the column widths, plus one separator cell between each pair in
    // a delimited file. Widths 5, 3 and 4 give 12, or 14 when separated.
    int recordChars() const
    {
        int total = 0;
        for (int w : m_widths)
            total += w;
        if (m_separated && !m_widths.isEmpty())
            total += static_cast<int>(m_widths.size()) - 1;
        return total;
    }

    void updateScrollBars()
    {
        // One extra character of content leaves room for the rules that run past the record's end.
        const int content = gutter() + (recordChars() + 1) * charWidth();
        horizontalScrollBar()->setRange(0, qMax(0, content - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        const int rows = qMax(1, (viewport()->height() - stripHeight()) / lineHeight());
        // The vertical scroll value counts rows, not pixels; paintEvent takes it as the index of
        // the top row.
        verticalScrollBar()->setRange(0, qMax(0, static_cast<int>(m_lines.size()) - rows));
        verticalScrollBar()->setPageStep(rows);
    }

    QList<QStringList> m_lines;
    QList<int> m_widths;
    bool m_separated = false;
    int m_startRow = 1;
    bool m_header = false;
    QList<int> m_markers;
    int m_dragged = -1;
};

TEHTextImpSetupDlg::TEHTextImpSetupDlg(TEHTextFileImp &reader, QWidget *parent)
    : QDialog(parent)
    , m_reader(reader)
{
    setObjectName(QStringLiteral("EHTextImpSetupDlg"));
    // m_work is a reader of its own, so trying out formats never opens, closes or changes the
    // caller's reader.
    m_work.setFileName(reader.fileName());
    m_work.copyFormat(reader);
    setWindowTitle(reader.fileName().isEmpty() ? QStringLiteral("Import From TXT")
                                               : QStringLiteral("Import From \"%1\"").arg(reader.fileName()));

    // Sets the object name and returns the same pointer with its own type, so it can wrap a
    // new-expression.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);

    auto *reading = new QFormLayout;
    top->addLayout(reading);
    m_lineEnd = named(new QComboBox(this), "cbLineEnd");
    m_lineEnd->setEditable(true);
    // Editable combos that never insert: typed text is taken as the value through editTextChanged,
    // and the list of choices stays fixed.
    m_lineEnd->setInsertPolicy(QComboBox::NoInsert);
    for (const char *item : lineEndItems)
        m_lineEnd->addItem(QString::fromLatin1(item));
    m_lineWidth = named(new QSpinBox(this), "seLineWidth");
    m_lineWidth->setRange(1, 10000);
    m_fieldSeparator = named(new QComboBox(this), "cbFieldSeparator");
    m_fieldSeparator->setEditable(true);
    m_fieldSeparator->setInsertPolicy(QComboBox::NoInsert);
    m_fieldSeparator->addItems({QStringLiteral("<none>"), QStringLiteral("[TAB]"), QStringLiteral(","),
                                QStringLiteral(";"), QStringLiteral(":")});
    m_stringSeparator = named(new QComboBox(this), "cbStringSeparator");
    m_stringSeparator->setEditable(true);
    m_stringSeparator->setInsertPolicy(QComboBox::NoInsert);
    m_stringSeparator->addItems({QStringLiteral("<none>"), QStringLiteral("\""), QStringLiteral("'")});
    m_startRow = named(new QSpinBox(this), "seStartRow");
    m_startRow->setRange(1, 1000000);
    m_hasHeaderRow = named(new QCheckBox(QStringLiteral("Has&HeaderRow"), this), "chHasHeaderRow");
    // The check box and the code page combo show one and the same setting: checked means OEM 850.
    m_oemToAnsi = named(new QCheckBox(QStringLiteral("OE&MtoANSI"), this), "chOEMtoANSI");
    m_codePage = named(new QComboBox(this), "cbCodePage");
    m_codePage->addItem(QStringLiteral("ANSI (Windows-1252)"), int(CodePage::Ansi));
    m_codePage->addItem(QStringLiteral("OEM 850"), int(CodePage::Oem850));
    m_codePage->addItem(QStringLiteral("OEM 775 (Balti)"), int(CodePage::Oem775));
    m_codePage->addItem(QStringLiteral("UTF-8"), int(CodePage::Utf8));
    reading->addRow(QStringLiteral("&LineEnd:"), m_lineEnd);
    reading->addRow(QStringLiteral("Line&Width:"), m_lineWidth);
    reading->addRow(QStringLiteral("&FieldSeparator:"), m_fieldSeparator);
    reading->addRow(QStringLiteral("&StringSeparator:"), m_stringSeparator);
    reading->addRow(QStringLiteral("StartFrom&Row:"), m_startRow);
    reading->addRow(QString(), m_hasHeaderRow);
    auto *codePageRow = new QHBoxLayout;
    codePageRow->addWidget(m_oemToAnsi);
    codePageRow->addSpacing(12);
    auto *codePageLabel = new QLabel(Translate(QStringLiteral("Kooditabel:")), this);
    codePageLabel->setBuddy(m_codePage);
    codePageRow->addWidget(codePageLabel);
    codePageRow->addWidget(m_codePage);
    codePageRow->addStretch();
    reading->addRow(QString(), codePageRow);

    auto *hints = new QFormLayout;
    top->addSpacing(12);
    top->addLayout(hints);
    auto charEdit = [this, &named](const char *name) {
        auto *edit = named(new QLineEdit(this), name);
        edit->setMaxLength(1);
        edit->setMaximumWidth(QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("MMMM")) + 12);
        return edit;
    };
    m_decimalSeparator = charEdit("edDecimalSeparator");
    m_thousandsSeparator = charEdit("edThousSeparator");
    m_dateSeparator = charEdit("edDateSeparator");
    m_timeSeparator = charEdit("edTimeSeparator");
    m_centuryLimit = named(new QSpinBox(this), "seCenturyLimit");
    m_centuryLimit->setRange(0, 99);
    m_dateOrder = named(new QComboBox(this), "cbDateFormat");
    m_dateOrder->addItems({QStringLiteral("DMY"), QStringLiteral("MDY"), QStringLiteral("YMD"), QStringLiteral("YDM")});
    m_trueText = named(new QComboBox(this), "cbTrue");
    m_trueText->setEditable(true);
    m_trueText->setInsertPolicy(QComboBox::NoInsert);
    m_trueText->addItems({QStringLiteral("+"), QStringLiteral("True"), QStringLiteral("true"), QStringLiteral("Yes"),
                          QStringLiteral("yes"), QStringLiteral("JAH"), QStringLiteral("jah"), QStringLiteral("Jah")});
    m_falseText = named(new QComboBox(this), "cbFalse");
    m_falseText->setEditable(true);
    m_falseText->setInsertPolicy(QComboBox::NoInsert);
    m_falseText->addItems({QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("False"), QStringLiteral("false"),
                           QStringLiteral("No"), QStringLiteral("no"), QStringLiteral("EI"), QStringLiteral("ei"),
                           QStringLiteral("Ei")});
    m_checkFalse = named(new QCheckBox(QStringLiteral("CheckForFalse"), this), "chCheckForFalse");
    hints->addRow(QStringLiteral("DecimalSeparator:"), m_decimalSeparator);
    hints->addRow(QStringLiteral("ThousSeparator:"), m_thousandsSeparator);
    hints->addRow(QStringLiteral("DateSeparator:"), m_dateSeparator);
    hints->addRow(QStringLiteral("TimeSeparator:"), m_timeSeparator);
    hints->addRow(QStringLiteral("CenturyLimit:"), m_centuryLimit);
    hints->addRow(QStringLiteral("&Date format:"), m_dateOrder);
    hints->addRow(QStringLiteral("LTrue:"), m_trueText);
    hints->addRow(QStringLiteral("LFalse:"), m_falseText);
    hints->addRow(QString(), m_checkFalse);

    auto *names = new QVBoxLayout;
    top->addSpacing(12);
    top->addLayout(names, 1);
    auto *namesLabel = new QLabel(QStringLiteral("ColumnNames:"), this);
    m_columnNames = named(new QListWidget(this), "lbColumnNames");
    namesLabel->setBuddy(m_columnNames);
    names->addWidget(namesLabel);
    names->addWidget(m_columnNames);

    m_preview = named(new Preview(this), "pbPreview");
    // Tall enough for the marker strip and twelve lines.
    m_preview->setMinimumHeight(m_preview->stripHeight() + 12 * m_preview->lineHeight());
    layout->addWidget(m_preview, 1);
    m_error = named(new QLabel(this), "lblError");
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    m_error->hide();
    layout->addWidget(m_error);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = named(buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole), "btnOk");
    named(buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole), "btnCancel");
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_preview->addAt = [this](int position) { addBoundary(position); };
    m_preview->moveTo = [this](int from, int to) { return moveBoundary(from, to); };
    m_preview->removeAt = [this](int position) { removeBoundary(position); };

    // A failed open is not checked here: refresh() shows the reader's error text.
    if (!m_work.fileName().isEmpty())
        m_work.open();
    // The controls are filled before any signal is connected, so filling them here changes
    // nothing.
    fillControls();
    refresh();

    using Format = TEHTextFileImp::Format;
    // Every control's edit goes through this lambda: a copy of the current format, one change,
    // then a full reapply. While m_filling is set, the signal comes from code writing the controls
    // and is ignored.
    auto change = [this](std::function<void(Format &)> edit) {
        if (m_filling)
            return;
        Format format = m_work.format();
        edit(format);
        applyFormat(format);
    };
    connect(m_lineEnd, &QComboBox::editTextChanged, this, [this, change](const QString &text) {
        // Any text that is not empty and matches no list entry becomes a custom terminator,
        // encoded in the current code page. Typing "|" gives LineEnd::Custom with the encoded
        // bytes of "|".
        change([this, &text](Format &f) {
            f.lineEnd = TEHTextFileImp::LineEnd::Custom;
            if (text.isEmpty())
                f.lineEnd = TEHTextFileImp::LineEnd::None;
            for (int i = 0; i < 5; ++i)
                if (text == QLatin1String(lineEndItems[i]))
                    f.lineEnd = lineEndValues[i];
            if (f.lineEnd == TEHTextFileImp::LineEnd::Custom)
                f.customLineEnd = CodePage::encode(m_work.codePage(), text);
        });
    });
    connect(m_lineWidth, &QSpinBox::valueChanged, this,
            [change](int bytes) { change([bytes](Format &f) { f.lineLength = bytes; }); });
    connect(m_fieldSeparator, &QComboBox::editTextChanged, this, [change](const QString &text) {
        change([&text](Format &f) {
            if (text == QLatin1String("<none>"))
                f.separator = 0;
            else if (text == QLatin1String("[TAB]"))
                f.separator = '\t';
            else
                f.separator = firstChar(text);
            // The reader drops the fixed-width boundaries of a delimited file when it takes the format.
        });
    });
    connect(m_stringSeparator, &QComboBox::editTextChanged, this, [change](const QString &text) {
        change([&text](Format &f) { f.quote = text == QLatin1String("<none>") ? 0 : firstChar(text); });
    });
    connect(m_startRow, &QSpinBox::valueChanged, this,
            [change](int row) { change([row](Format &f) { f.startRow = row; }); });
    connect(m_hasHeaderRow, &QCheckBox::toggled, this,
            [change](bool on) { change([on](Format &f) { f.hasHeaderRow = on; }); });
    // Unchecking goes back to ANSI only while OEM 850 is the page, so unchecking never replaces
    // some other page chosen in the combo.
    connect(m_oemToAnsi, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        if (on)
            setCodePage(CodePage::Oem850);
        else if (m_work.codePage() == CodePage::Oem850)
            setCodePage(CodePage::Ansi);
    });
    connect(m_codePage, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            setCodePage(static_cast<CodePage::Id>(m_codePage->itemData(index).toInt()));
    });
    connect(m_decimalSeparator, &QLineEdit::textChanged, this,
            [change](const QString &text) { change([&text](Format &f) { f.decimalSeparator = hintChar(text); }); });
    connect(m_thousandsSeparator, &QLineEdit::textChanged, this,
            [change](const QString &text) { change([&text](Format &f) { f.thousandsSeparator = hintChar(text); }); });
    connect(m_dateSeparator, &QLineEdit::textChanged, this,
            [change](const QString &text) { change([&text](Format &f) { f.dateSeparator = hintChar(text); }); });
    connect(m_timeSeparator, &QLineEdit::textChanged, this,
            [change](const QString &text) { change([&text](Format &f) { f.timeSeparator = hintChar(text); }); });
    connect(m_centuryLimit, &QSpinBox::valueChanged, this,
            [change](int limit) { change([limit](Format &f) { f.centuryLimit = limit; }); });
    connect(m_dateOrder, &QComboBox::currentIndexChanged, this, [change](int index) {
        // The combo's items are in the enum's order, so the index is the DateOrder value.
        change([index](Format &f) { f.dateOrder = static_cast<TEHTextFileImp::DateOrder>(index); });
    });
    connect(m_trueText, &QComboBox::editTextChanged, this,
            [change](const QString &text) { change([&text](Format &f) { f.trueText = text; }); });
    connect(m_falseText, &QComboBox::editTextChanged, this,
            [change](const QString &text) { change([&text](Format &f) { f.falseText = text; }); });
    connect(m_checkFalse, &QCheckBox::toggled, this,
            [change](bool on) { change([on](Format &f) { f.checkFalseText = on; }); });

    resize(960, 640);
}

TEHTextImpSetupDlg::~TEHTextImpSetupDlg() = default;

// Returns true only on Ok; only then has the reader received the edited format.
bool TEHTextImpSetupDlg::Execute(TEHTextFileImp &reader, QWidget *parent)
{
    TEHTextImpSetupDlg dialog(reader, parent);
    return dialog.exec() == QDialog::Accepted;
}

void TEHTextImpSetupDlg::fillControls()
{
    // While this is set, each setter below fires signals whose handlers return at once, so filling
    // the controls never reapplies the format.
    m_filling = true;
    const TEHTextFileImp::Format &f = m_work.format();
    if (f.lineEnd == TEHTextFileImp::LineEnd::Custom)
        m_lineEnd->setEditText(CodePage::decode(f.codePage, f.customLineEnd));
    else
        m_lineEnd->setEditText(TEHTextFileImp::lineEndName(f.lineEnd));
    m_lineWidth->setValue(f.lineLength);
    m_fieldSeparator->setEditText(f.separator == 0      ? QStringLiteral("<none>")
                                  : f.separator == '\t' ? QStringLiteral("[TAB]")
                                                        : charText(f.separator));
    m_stringSeparator->setEditText(f.quote == 0 ? QStringLiteral("<none>") : charText(f.quote));
    m_startRow->setValue(f.startRow);
    m_hasHeaderRow->setChecked(f.hasHeaderRow);
    m_oemToAnsi->setChecked(f.codePage == CodePage::Oem850);
    m_codePage->setCurrentIndex(m_codePage->findData(int(f.codePage)));
    m_decimalSeparator->setText(hintText(f.decimalSeparator));
    m_thousandsSeparator->setText(hintText(f.thousandsSeparator));
    m_dateSeparator->setText(hintText(f.dateSeparator));
    m_timeSeparator->setText(hintText(f.timeSeparator));
    m_centuryLimit->setValue(f.centuryLimit);
    m_dateOrder->setCurrentIndex(static_cast<int>(f.dateOrder));
    m_trueText->setEditText(f.trueText);
    m_falseText->setEditText(f.falseText);
    m_checkFalse->setChecked(f.checkFalseText);
    m_filling = false;
}

void TEHTextImpSetupDlg::setCodePage(CodePage::Id id)
{
    // Both code page controls are set under m_filling, so neither one's handler calls setCodePage
    // again. The change is then applied like any other, since the code page decides how the
    // preview is decoded.
    m_filling = true;
    m_oemToAnsi->setChecked(id == CodePage::Oem850);
    m_codePage->setCurrentIndex(m_codePage->findData(int(id)));
    m_filling = false;
    TEHTextFileImp::Format format = m_work.format();
    format.codePage = id;
    applyFormat(format);
}

void TEHTextImpSetupDlg::applyFormat(const TEHTextFileImp::Format &format)
{
    // Reopened even when the last open failed: the change may be the one that lets the file open.
    m_work.close();
    // The format is set while the reader is closed, so the next open() works out the columns,
    // names and widths from the new settings.
    m_work.setFormat(format);
    if (!m_work.fileName().isEmpty())
        m_work.open();
    refresh();
}

void TEHTextImpSetupDlg::refresh()
{
    QList<QStringList> lines;
    QList<int> widths;
    if (m_work.isOpen()) {
        // A closed reader leaves lines and widths empty, so the preview is blank.
        lines = m_work.previewLines(100);
        for (int i = 0; i < m_work.columnCount(); ++i)
            widths << m_work.columnWidth(i);
    }
    m_preview->setContent(lines, widths, m_work.fieldSeparator() != 0, m_work.startRow(), m_work.hasHeaderRow(),
                          boundaries());
    m_columnNames->clear();
    m_columnNames->addItems(m_work.columnNames());
    // The error label shows only while the reader is closed and has an error text.
    const bool failed = !m_work.isOpen() && !m_work.errorString().isEmpty();
    m_error->setText(failed ? m_work.errorString() : QString());
    m_error->setVisible(failed);
}

// Markers exist only in a fixed-width file. A delimited file gives none, so the strip is empty and
// boundary edits find nothing.
QList<int> TEHTextImpSetupDlg::boundaries() const
{
    if (m_work.fieldSeparator() != 0)
        return {};
    return m_work.columnStarts();
}

// A boundary must lie strictly inside the record, at 1..totalWidth-1. With totalWidth 20, 25
// becomes 19 and 0 becomes 1. A delimited file, or a record too narrow to cut, gives -1.
int TEHTextImpSetupDlg::clampToRecord(int position) const
{
    const int last = m_work.totalWidth() - 1;
    if (m_work.fieldSeparator() != 0 || last < 1)
        return -1;
    return qBound(1, position, last);
}

int TEHTextImpSetupDlg::addBoundary(int position)
{
    const int at = clampToRecord(position);
    if (at < 0)
        return -1;
    QList<int> starts = boundaries();
    // A position already in the list is not added twice; the position is returned either way.
    if (!starts.contains(at)) {
        starts << at;
        TEHTextFileImp::Format format = m_work.format();
        format.columnStarts = starts;
        applyFormat(format);
    }
    return at;
}

int TEHTextImpSetupDlg::moveBoundary(int from, int to)
{
    QList<int> starts = boundaries();
    const qsizetype index = starts.indexOf(from);
    if (index < 0 || clampToRecord(to) < 0)
        return -1;
    // A boundary is not dragged over its neighbours: the columns keep their order.
    const int low = index > 0 ? starts[index - 1] + 1 : 1;
    const int high = index + 1 < starts.size() ? starts[index + 1] - 1 : m_work.totalWidth() - 1;
    const int at = qBound(low, to, high);
    // The result is returned even when nothing moved, so the drag keeps following this marker.
    if (at != from) {
        starts[index] = at;
        TEHTextFileImp::Format format = m_work.format();
        format.columnStarts = starts;
        applyFormat(format);
    }
    return at;
}

bool TEHTextImpSetupDlg::removeBoundary(int position)
{
    QList<int> starts = boundaries();
    // Only the first boundary at that position is removed; false when there is none there.
    if (!starts.removeOne(position))
        return false;
    TEHTextFileImp::Format format = m_work.format();
    format.columnStarts = starts;
    applyFormat(format);
    return true;
}

QAbstractScrollArea *TEHTextImpSetupDlg::preview() const
{
    return m_preview;
}

QPoint TEHTextImpSetupDlg::markerPoint(int position) const
{
    // Viewport coordinates at the middle of the strip, where a mouse press hits the marker at that
    // position.
    return QPoint(m_preview->xOf(position), m_preview->stripHeight() / 2);
}

void TEHTextImpSetupDlg::accept()
{
    // Only the format goes back to the caller's reader. Its file name stays its own, and m_work's
    // open file ends with the dialog.
    m_reader.setFormat(m_work.format());
    QDialog::accept();
}
