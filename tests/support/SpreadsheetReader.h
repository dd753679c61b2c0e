#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A spreadsheet read back as a spreadsheet program reads it (openpyxl of the system's Python): the
// first sheet's name, then one line per row, cells separated by Tab, each "type:value" with
// "@format" after it when the cell has a number format other than General, and nothing for an empty
// cell. Line breaks and Tabs inside a value show as \n and \t. On failure the first line says why.
inline QStringList readSpreadsheet(const QString &path)
{
    static const char *script = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(ws.title)
for row in ws.iter_rows():
    cells = []
    for c in row:
        if c.value is None:
            cells.append("")
            continue
        text = "%s:%s" % (type(c.value).__name__, c.value)
        text = text.replace("\n", "\\n").replace("\t", "\\t")
        if c.number_format != "General":
            text += "@" + c.number_format
        cells.append(text)
    print("\t".join(cells))
)py";
    QProcess python;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    python.setProcessEnvironment(env);
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {QStringLiteral("openpyxl failed: ") + QString::fromUtf8(python.readAllStandardError())};
    QString out = QString::fromUtf8(python.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out.split(QLatin1Char('\n'));
}
