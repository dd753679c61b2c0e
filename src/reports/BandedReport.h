#pragma once

#include <vector>

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

class QFont;
class QPainter;
class QPrinter;

// A printed report as pages of bands, laid out in screen pixels at 96 per inch on A4 portrait paper
// with 10 mm margins: the page header on every page (the title at the left, "Leht n/m" and
// "Trükitud ..." at the right, then the report's own header), then the bands one below the other, a
// band that no longer fits going to the next page. The pages are laid out in advance, so that they
// can be counted, read back and written to a file without showing anything.
class BandedReport
{
public:
    static constexpr int PaperWidth = 794;
    static constexpr int PaperHeight = 1123;
    static constexpr int Margin = 38;
    static constexpr int Width = PaperWidth - 2 * Margin;

    enum class Style { Normal, Bold, Italic, Title, Small, SmallBold, SmallItalic };

    struct Item
    {
        enum Kind { Text, Line, PageNumber };
        Kind kind = Text;
        QRect rect; // a line runs along the rectangle's top edge
        QString text;
        Style style = Style::Normal;
        int flags = 0;
    };

    // A strip of a page: its texts and lines placed from its own top left corner.
    class Band
    {
    public:
        // A text in a box `width` wide, broken onto as many lines as it needs (at blanks where it can,
        // anywhere in a word longer than the box); returns the height it takes.
        int text(int x, int y, int width, const QString &text, Style style, Qt::Alignment align = Qt::AlignLeft);
        // "Caption: value" in a box `width` wide: the value starts after the caption, or at
        // `valueX` when the caption fits before it; returns the height taken.
        int field(int x, int y, int width, const QString &caption, const QString &value, Style valueStyle,
                  int valueX = 0);
        void line(int x1, int x2, int y);
        void pageNumber(int x, int y, int width);
        // The band is at least this high; it also reaches below its lowest item.
        void setMinimumHeight(int height) { m_minimumHeight = height; }
        int height() const;
        bool isEmpty() const { return m_items.empty(); }
        const std::vector<Item> &items() const { return m_items; }

    private:
        std::vector<Item> m_items;
        int m_minimumHeight = 0;
    };

    explicit BandedReport(const QString &title);
    virtual ~BandedReport();
    BandedReport(const BandedReport &) = delete;
    BandedReport &operator=(const BandedReport &) = delete;

    const QString &title() const { return m_title; }
    void setPrintedAt(const QDateTime &at) { m_printedAt = at; }
    const QDateTime &printedAt() const { return m_printedAt; }

    // Reads the report's data and lays the pages out; an empty report still has its one page.
    void build();
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // The texts of a page from top to bottom, left to right.
    QStringList pageTexts(int page) const;

    static QFont font(Style style);
    static int lineHeight(Style style);
    static int textWidth(const QString &text, Style style);
    // The lines a text takes in a box of the width.
    static QStringList wrap(const QString &text, Style style, int width);

    void paint(QPainter &painter, int page) const;
    // Sets a printer to A4 portrait without margins of its own, and names the print job.
    void preparePrinter(QPrinter &printer) const;
    // Paints every page onto the printer; false when the printer cannot be painted on.
    bool print(QPrinter &printer) const;
    // Writes every page into a PDF file of that name, whatever its extension; false when the file
    // cannot be written.
    bool writePdf(const QString &fileName) const;

protected:
    // The report's own part of the page header, placed from `top` down.
    virtual void addPageHeader(Band &header, int top) = 0;
    // Reads the data and adds the bands in order.
    virtual void layout() = 0;
    // Adds a band below the last one; when it and the `keepWithNext` pixels after it do not fit on
    // the page any more, it goes to the next page.
    void addBand(const Band &band, int keepWithNext = 0);
    // Printed at the top of each further page while the bands after it continue there (the column
    // captions of a group); an empty band stops it.
    void setRepeatedBand(const Band &band) { m_repeated = band; }

private:
    struct Page
    {
        std::vector<Item> items;
    };
    void newPage();
    void place(const Band &band);

    QString m_title;
    QDateTime m_printedAt = QDateTime::currentDateTime();
    std::vector<Page> m_pages;
    Band m_header;
    Band m_repeated;
    int m_y = 0;
};
