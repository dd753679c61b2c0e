/*
 * Lays out and paints BandedReport pages in 96-per-inch pixels. A Band collects items relative to
 * its own corner. build makes the common header band, lets the subclass extend it through
 * addPageHeader, then calls layout, which adds bands through addBand. newPage and place move the
 * cursor m_y down the page, shift each item by the margin and move on to a new page when a band
 * does not fit. Page numbers are filled in after layout, once the page count is known, and print
 * scales these pixels onto the printer's device.
 */
#include "BandedReport.h"

#include <algorithm>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QtMath>

#include "reports/ReportTexts.h"

namespace {

// Widths of the two right-hand header boxes and the gap below the header, in report pixels.
constexpr int PageNumberWidth = 200;
constexpr int PrintedAtWidth = 300;
constexpr int HeaderGap = 6;

} // namespace

// Returns the line count times the line height; for 3 lines at a line height of 15 that is 45.
// Empty text adds no item but still returns one line's height, so the caller moves down.
int BandedReport::Band::text(int x, int y, int width, const QString &text, Style style, Qt::Alignment align)
{
    const QStringList lines = BandedReport::wrap(text, style, width);
    const int height = static_cast<int>(lines.size()) * BandedReport::lineHeight(style);
    if (!lines.isEmpty()) {
        Item it;
        it.rect = QRect(x, y, width, height);
        it.text = lines.join(QLatin1Char('\n'));
        it.style = style;
        it.flags = static_cast<int>(align | Qt::AlignTop);
        m_items.push_back(std::move(it));
    }
    return std::max(height, BandedReport::lineHeight(style));
}

int BandedReport::Band::field(int x, int y, int width, const QString &caption, const QString &value, Style valueStyle,
                              int valueX)
{
    const QString label = caption + QLatin1Char(':');
    // The caption is small whenever the value is one of the small styles, and normal otherwise.
    const Style captionStyle =
        valueStyle == Style::Small || valueStyle == Style::SmallBold || valueStyle == Style::SmallItalic
            ? Style::Small
            : Style::Normal;
    const int captionWidth = BandedReport::textWidth(label, captionStyle) + 4;
    text(x, y, captionWidth, label, captionStyle);
    // Example: a caption 50 wide plus the 4 px gap gives 54, so with valueX 80 the value starts at
    // x+80 and gets width−80; a caption 100 wide pushes the value to x+104.
    const int at = std::max(captionWidth, valueX);
    return std::max(text(x + at, y, width - at, value, valueStyle), BandedReport::lineHeight(captionStyle));
}

void BandedReport::Band::line(int x1, int x2, int y)
{
    Item it;
    it.kind = Item::Line;
    // The rectangle has no height; height() counts a line as one pixel below its top.
    it.rect = QRect(QPoint(x1, y), QPoint(x2, y));
    m_items.push_back(std::move(it));
}

// The text stays empty here and is set by build once the page count is known.
void BandedReport::Band::pageNumber(int x, int y, int width)
{
    Item it;
    it.kind = Item::PageNumber;
    it.rect = QRect(x, y, width, BandedReport::lineHeight(Style::Normal));
    it.style = Style::Normal;
    it.flags = Qt::AlignRight | Qt::AlignTop;
    m_items.push_back(std::move(it));
}

// QRect's bottom is top+height−1, so bottom+1 is the item's lower edge. The band is as high as the
// larger of its minimum height and its lowest item.
int BandedReport::Band::height() const
{
    int h = m_minimumHeight;
    for (const Item &it : m_items)
        h = std::max(h, it.kind == Item::Line ? it.rect.top() + 1 : it.rect.bottom() + 1);
    return h;
}

BandedReport::BandedReport(const QString &title)
    : m_title(title)
{
}

BandedReport::~BandedReport() = default;

QFont BandedReport::font(Style style)
{
    // Pixel sizes: the report's unit is the pixel at 96 per inch, whatever device paints it. Without
    // hinting, the widths measured here are those the printer draws.
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without shaping no "fi" becomes a ligature: a PDF reader finds and copies the words as written.
    f.setStyleStrategy(QFont::PreferNoShaping);
    // Example: 9 pt gives 12 px, 12 pt gives 16 px, and 8 pt gives 10.67, rounded to 11.
    auto px = [](double points) { return qRound(points * 96.0 / 72.0); };
    switch (style) {
    case Style::Normal:
        f.setPixelSize(px(9));
        break;
    case Style::Bold:
        f.setPixelSize(px(9));
        f.setBold(true);
        break;
    case Style::Italic:
        f.setPixelSize(px(9));
        f.setItalic(true);
        break;
    case Style::Title:
        f.setPixelSize(px(12));
        f.setBold(true);
        break;
    case Style::Small:
        f.setPixelSize(px(8));
        break;
    case Style::SmallBold:
        f.setPixelSize(px(8));
        f.setBold(true);
        break;
    case Style::SmallItalic:
        f.setPixelSize(px(8));
        f.setItalic(true);
        break;
    }
    return f;
}

int BandedReport::lineHeight(Style style)
{
    // Rounded up, so stacked lines never overlap.
    return qCeil(QFontMetricsF(font(style)).lineSpacing());
}

int BandedReport::textWidth(const QString &text, Style style)
{
    return qCeil(QFontMetricsF(font(style)).horizontalAdvance(text));
}

// Example: "a\n\nb\n" gives "a", "", "b". Carriage returns and trailing newlines are removed,
// blank text or a width of 0 or less gives no lines, and each line is trimmed at its break.
QStringList BandedReport::wrap(const QString &text, Style style, int width)
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    while (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    QStringList lines;
    if (plain.trimmed().isEmpty() || width <= 0)
        return lines;
    const QFont f = font(style);
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, f);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

// Clears the pages and the repeated band first, so build can run again.
void BandedReport::build()
{
    m_pages.clear();
    m_repeated = Band();
    m_header = Band();
    m_header.text(0, 0, Width - PageNumberWidth, m_title, Style::Title);
    m_header.pageNumber(Width - PageNumberWidth, 0, PageNumberWidth);
    m_header.text(Width - PrintedAtWidth, lineHeight(Style::Normal), PrintedAtWidth,
                  ReportTexts::PrintedAt(m_printedAt), Style::Normal, Qt::AlignRight);
    // The report's own header starts HeaderGap below the common part.
    addPageHeader(m_header, m_header.height() + HeaderGap);
    layout();
    if (m_pages.empty())
        newPage();
    // Each page has its own copy of the page-number item, made by place.
    for (int i = 0; i < pageCount(); ++i)
        for (Item &it : m_pages[static_cast<size_t>(i)].items)
            if (it.kind == Item::PageNumber)
                it.text = ReportTexts::PageNumber(i + 1, pageCount());
}

void BandedReport::newPage()
{
    m_pages.emplace_back();
    // Each page starts at the top margin, with the header, the gap and then any repeated band.
    m_y = Margin;
    place(m_header);
    m_y += HeaderGap;
    if (!m_repeated.isEmpty())
        place(m_repeated);
}

void BandedReport::place(const Band &band)
{
    // A band higher than a whole page is cut at the page's end rather than left out.
    const int bottom = PaperHeight - Margin;
    Page &page = m_pages.back();
    for (Item it : band.items()) {
        it.rect.translate(Margin, m_y);
        if (it.rect.top() >= bottom)
            continue;
        if (it.kind != Item::Line && it.rect.bottom() >= bottom)
            it.rect.setBottom(bottom - 1);
        page.items.push_back(std::move(it));
    }
    m_y += band.height();
}

void BandedReport::addBand(const Band &band, int keepWithNext)
{
    const int bottom = PaperHeight - Margin;
    // Example: with m_y at 1000, a band 60 high and keepWithNext 30, the total of 1090 passes
    // 1085, so the band opens a new page. A band taller than a page is placed anyway and cut by
    // place.
    if (m_pages.empty())
        newPage();
    else if (m_y + band.height() + keepWithNext > bottom)
        newPage();
    place(band);
}

QStringList BandedReport::pageTexts(int page) const
{
    std::vector<const Item *> texts;
    for (const Item &it : m_pages.at(static_cast<size_t>(page)).items)
        if (it.kind != Item::Line && !it.text.isEmpty())
            texts.push_back(&it);
    // The sort is stable, so items at the same position keep the order they were added in. A page
    // out of range makes at() throw.
    std::stable_sort(texts.begin(), texts.end(), [](const Item *a, const Item *b) {
        return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const Item *it : texts)
        out << it->text;
    return out;
}

void BandedReport::paint(QPainter &painter, int page) const
{
    painter.setPen(QPen(Qt::black, 1));
    for (const Item &it : m_pages.at(static_cast<size_t>(page)).items) {
        if (it.kind == Item::Line) {
            painter.drawLine(it.rect.topLeft(), it.rect.topRight());
        } else if (!it.text.isEmpty()) {
            painter.setFont(font(it.style));
            painter.drawText(it.rect, it.flags, it.text);
        }
    }
}

void BandedReport::preparePrinter(QPrinter &printer) const
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // A full page puts the origin at the paper's corner, and the report's own Margin provides the
    // margins.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setDocName(m_title);
    printer.setCreator(QStringLiteral("velkora1IB"));
}

bool BandedReport::print(QPrinter &printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // Using the smaller ratio keeps the proportions; for a device 2480 pixels wide, the scale is
    // about 3.12.
    const double s = std::min(paper.width() / PaperWidth, paper.height() / PaperHeight);
    for (int i = 0; i < pageCount(); ++i) {
        // The printer already starts on its first page, so a new page is requested only before
        // each later one.
        if (i > 0)
            printer.newPage();
        // Saving and restoring the painter keeps the scale from building up from page to page.
        painter.save();
        painter.scale(s, s);
        paint(painter, i);
        painter.restore();
    }
    return painter.end();
}

bool BandedReport::writePdf(const QString &fileName) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    preparePrinter(printer);
    // Success also requires that the file exists once the painter has ended.
    return print(printer) && QFile::exists(fileName);
}
