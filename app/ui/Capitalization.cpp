/*
 * Walks the text one code point at a time. White space is copied as it is, the first code point
 * after it is title-cased, and the rest of each word is lower-cased in one piece when the next
 * space or the end is reached.
 */
#include "app/ui/Capitalization.hpp"

#include <QChar>
#include <QStringView>

QString capitalizedWords(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    qsizetype wordStart = 0;
    // Lower-cases the rest of a word as one piece, so mappings that look at neighbours apply.
    auto flushWord = [&](qsizetype end) {
        if (end > wordStart) {
            result += QStringView(text).mid(wordStart, end - wordStart).toString().toLower();
        }
    };
    for (qsizetype at = 0; at < text.size();) {
        // A valid surrogate pair is read as one code point two units wide; a lone surrogate is
        // taken as a single unit.
        const char32_t codePoint =
            text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()
                ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                : text.at(at).unicode();
        const qsizetype width = codePoint > 0xFFFF ? 2 : 1;
        if (QChar::isSpace(codePoint)) {
            flushWord(at);
            result += QStringView(text).mid(at, width);
            atWordStart = true;
            wordStart = at + width;
        } else if (atWordStart) {
            const char32_t titled = QChar::toTitleCase(codePoint);
            result += QString::fromUcs4(&titled, 1);
            atWordStart = false;
            wordStart = at + width;
        }
        at += width;
    }
    flushWord(text.size());
    return result;
}
