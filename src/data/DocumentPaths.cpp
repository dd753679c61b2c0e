#include "DocumentPaths.h"

#include "TData1.h"

namespace data {

namespace {

// Windows forms of a name: a drive letter with its colon, or a network name.
bool isWindowsFull(const QString &name)
{
    return (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter()) ||
           name.startsWith(QStringLiteral("\\\\"));
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// A full name in the form other workstations reach it by; names in Windows form stay as written.
QString networkForm(const QString &full)
{
    return full.startsWith(QLatin1Char('/')) ? TData1::ToNetworkPath(full) : full;
}

} // namespace

const QStringList &DocumentPaths::Types()
{
    static const QStringList types = {QStringLiteral("file"), QStringLiteral("web")};
    return types;
}

bool DocumentPaths::IsFullPath(const QString &name)
{
    const QString n = name.trimmed();
    return n.startsWith(QLatin1Char('/')) || isWindowsFull(n);
}

QString DocumentPaths::Join(const QString &root, const QString &name)
{
    QString r = root.trimmed();
    QString n = name.trimmed();
    if (r.isEmpty())
        return n;
    if (n.isEmpty())
        return r;
    // The root's own kind of separator; exactly one between the two.
    const QChar separator = isWindowsFull(r) || (r.contains(QLatin1Char('\\')) && !r.contains(QLatin1Char('/')))
                                ? QLatin1Char('\\')
                                : QLatin1Char('/');
    while (r.size() > 1 && isSeparator(r.back()))
        r.chop(1);
    while (!n.isEmpty() && isSeparator(n.front()))
        n.remove(0, 1);
    if (r.size() == 1 && isSeparator(r.front()))
        return r + n;
    return r + separator + n;
}

QString DocumentPaths::Store(const QString &name, const QString &type, const QString &documentsRoot)
{
    const QString text = name.trimmed();
    const QString kind = type.trimmed().toLower();
    if (text.isEmpty() || !(kind.isEmpty() || kind == QLatin1String("file")))
        return text;
    const QString root = documentsRoot.trimmed();
    // Without a root a relative name is taken from the current folder, as a file dialog would.
    const QString joined = IsFullPath(text) ? text : root.isEmpty() ? TData1::ToNetworkPath(text) : Join(root, text);
    const QString full = networkForm(joined);
    if (root.isEmpty())
        return full;
    QString rootFull = networkForm(root);
    while (rootFull.size() > 1 && isSeparator(rootFull.back()))
        rootFull.chop(1);
    // Under the root only on a folder boundary: "/x/docs" holds "/x/docs/a.pdf", not "/x/docs2/a.pdf".
    const Qt::CaseSensitivity cs = isWindowsFull(rootFull) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (full.size() > rootFull.size() + 1 && full.startsWith(rootFull, cs) && isSeparator(full.at(rootFull.size())))
        return full.mid(rootFull.size() + 1);
    return full;
}

QString DocumentPaths::Resolve(const QString &name, const QString &type, const QString &documentsRoot)
{
    const QString kind = type.trimmed().toLower();
    if (!(kind.isEmpty() || kind == QLatin1String("file")))
        return name;
    const QString root = documentsRoot.trimmed();
    if (root.isEmpty() || IsFullPath(name))
        return name;
    if (name.trimmed().isEmpty())
        return root;
    return Join(root, name);
}

} // namespace data
