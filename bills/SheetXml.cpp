/*
 * Pulls XML tokens from one zip entry with expat. Parse feeds the parser one block at a time, and
 * the callbacks queue Start, End and Text events. Names, attributes and text are copied into one
 * arena string and kept as offsets, so views are valid until the next Refill. Next hands out the
 * queued events one by one and refills when the queue is empty. Finish parses the rest of the part
 * while draining, checking only depth and limits. RowCells stores each distinct cell of a row
 * once, with an index for each column, so a repeated cell costs an index per column.
 */
#include "bills/SheetXml.h"

#include <expat.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace
{

constexpr int XmlBlockSize = 64 * 1024;

constexpr std::array<const char *, 12> CzechMonths = {"leden",  "únor",   "březen",   "duben",
                                                      "květen", "červen", "červenec", "srpen",
                                                      "září",   "říjen",  "listopad", "prosinec"};

} // namespace

// expat's callbacks: each queues its token, or stops the parser with the reason. A C library
// calls them, so they never throw.
struct XmlPart::Handlers {
    static XmlPart &Of(void *data) { return *static_cast<XmlPart *>(data); }

    static void Start(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        XmlPart &xml = Of(data);
        // The byte index of each token feeds Parse's check on the size of a single token.
        xml.lastEvent_ = XML_GetCurrentByteIndex(xml.parser_);
        if (++xml.depth_ > XmlDepthLimit)
            return xml.Stop(
                QStringLiteral("prvky jsou vnořené hlouběji než %1 úrovní").arg(XmlDepthLimit));
        if (xml.draining_) {
            // While draining, attributes are not queued, but their length limit still holds for
            // the whole part.
            for (const XML_Char **a = attributes; *a != nullptr; a += 2)
                if (std::strlen(a[1]) > XmlAttributeLimit)
                    return xml.TooLong(a[0]);
            return;
        }
        Event &event = xml.Queue(XmlToken::Start, name);
        // Attributes are stored by position: the event keeps where its attributes start in
        // attributes_, and their count is set after the loop.
        event.attributes = xml.attributes_.size();
        for (const XML_Char **a = attributes; *a != nullptr; a += 2) {
            const std::size_t size = std::strlen(a[1]);
            if (size > XmlAttributeLimit)
                return xml.TooLong(a[0]);
            const std::string_view qualified(a[0]);
            const std::size_t colon = qualified.rfind(':');
            // Only the local name is kept, so "office:value-type" is found as "value-type".
            const std::string_view local =
                colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
            AttributeAt at;
            // Offsets, not pointers, because the arena may reallocate as it grows.
            at.name = xml.arena_.size();
            at.nameSize = local.size();
            xml.arena_ += local;
            at.value = xml.arena_.size();
            at.valueSize = size;
            xml.arena_.append(a[1], at.valueSize);
            xml.attributes_.push_back(at);
        }
        event.attributeCount = xml.attributes_.size() - event.attributes;
    }

    static void End(void *data, const XML_Char *name)
    {
        XmlPart &xml = Of(data);
        xml.lastEvent_ = XML_GetCurrentByteIndex(xml.parser_);
        --xml.depth_;
        if (!xml.draining_)
            xml.Queue(XmlToken::End, name);
    }

    // Text comes in pieces (a line, a block): consecutive pieces make one token.
    static void Characters(void *data, const XML_Char *text, int size)
    {
        XmlPart &xml = Of(data);
        xml.lastEvent_ = XML_GetCurrentByteIndex(xml.parser_);
        if (xml.draining_)
            return;
        // A piece joins the last Text event only while that event has not been handed out yet. Its
        // bytes then end the arena, because any other event would have come after it, so appending
        // extends it in place.
        if (!xml.events_.empty() && xml.events_.back().type == XmlToken::Text &&
            xml.next_ < xml.events_.size()) {
            xml.arena_.append(text, static_cast<std::size_t>(size));
            xml.events_.back().size += static_cast<std::size_t>(size);
            return;
        }
        Event event;
        event.type = XmlToken::Text;
        event.at = xml.arena_.size();
        event.size = static_cast<std::size_t>(size);
        xml.arena_.append(text, static_cast<std::size_t>(size));
        xml.events_.push_back(event);
    }

    // An entity declared is an entity that may be expanded: none is wanted in a spreadsheet.
    static void Entity(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                       const XML_Char *, const XML_Char *, const XML_Char *)
    {
        // Stop also makes XML_ParseBuffer fail, and Parse then reports the reason.
        Of(data).Stop(QStringLiteral("deklarace entit nejsou dovoleny"));
    }
};

XmlPart::Event &XmlPart::Queue(XmlToken type, const XML_Char *name)
{
    const std::string_view qualified(name);
    const std::size_t colon = qualified.rfind(':');
    Event event;
    event.type = type;
    event.at = arena_.size();
    event.size = qualified.size();
    // local is the offset just past the prefix's colon, and 0 when there is no prefix. For
    // "table:table-row" it is 6, so Name gives "table-row" and Prefix gives "table".
    event.local = colon == std::string_view::npos ? 0 : colon + 1;
    arena_ += qualified;
    events_.push_back(event);
    return events_.back();
}

XmlPart::XmlPart(ZipArchive &zip, const QString &part, bool kept)
    : zip_(zip), entry_(zip, part, kept), parser_(XML_ParserCreate(nullptr))
{
    if (parser_ == nullptr)
        throw std::bad_alloc();
    // The parser keeps this object's address for its callbacks, so the object must stay where it
    // is while it parses.
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &Handlers::Start, &Handlers::End);
    XML_SetCharacterDataHandler(parser_, &Handlers::Characters);
    XML_SetEntityDeclHandler(parser_, &Handlers::Entity);
}

XmlPart::~XmlPart()
{
    XML_ParserFree(parser_);
}

void XmlPart::Stop(const QString &why)
{
    // Only the first reason and its line are kept; a later Stop in the same block does not
    // overwrite them.
    if (stopped_.isEmpty()) {
        stopped_ = why;
        failLine_ = XML_GetCurrentLineNumber(parser_);
    }
    XML_StopParser(parser_, XML_FALSE);
}

void XmlPart::TooLong(const char *attribute)
{
    Stop(QStringLiteral("atribut „%1“ je delší než %2 KB")
             .arg(QString::fromUtf8(attribute))
             .arg(XmlAttributeLimit / 1024));
}

// The line is the one the current block of tokens starts on: asking the parser for each token's
// line would cost it a second pass over every byte.
void XmlPart::Fail(const QString &what) const
{
    zip_.Fail(
        QStringLiteral("část „%1“, řádek %2: %3").arg(entry_.Part()).arg(blockLine_).arg(what));
}

// The next block inflated straight into the parser's buffer, and parsed.
void XmlPart::Parse()
{
    // The line the block starts on, which Fail reports for faults found in its tokens.
    blockLine_ = XML_GetCurrentLineNumber(parser_);
    void *buffer = XML_GetBuffer(parser_, blockSize_);
    if (buffer == nullptr)
        throw std::bad_alloc();
    const qint64 n = entry_.Read(static_cast<char *>(buffer), blockSize_);
    // Each block is twice the size of the one before, up to 64 KB.
    blockSize_ = std::min(blockSize_ * 2, XmlBlockSize);
    // A read of 0 bytes is the end of the part; XML_ParseBuffer is then told it has the final
    // block.
    ended_ = n == 0;
    fed_ += n;
    if (XML_ParseBuffer(parser_, static_cast<int>(n), ended_) == XML_STATUS_OK) {
        // The bytes fed since the last callback belong to one unfinished token, such as a tag, an
        // attribute or a run of text. If there are more than XmlTokenLimit of them, the part
        // fails.
        if (!ended_ && fed_ - lastEvent_ > XmlTokenLimit)
            zip_.Fail(QStringLiteral("část „%1“, řádek %2: jeden zápis XML je delší než %3 MB")
                          .arg(entry_.Part())
                          .arg(XML_GetCurrentLineNumber(parser_))
                          .arg(XmlTokenLimit >> 20));
        return;
    }
    if (!stopped_.isEmpty())
        zip_.Fail(QStringLiteral("část „%1“, řádek %2: %3")
                      .arg(entry_.Part())
                      .arg(failLine_)
                      .arg(stopped_));
    const XML_Error error = XML_GetErrorCode(parser_);
    // These errors mean the part ended in the middle of something, so they are worded as an
    // unexpected end; any other error is a wrongly written part.
    const bool early = error == XML_ERROR_UNCLOSED_TOKEN || error == XML_ERROR_NO_ELEMENTS ||
                       error == XML_ERROR_PARTIAL_CHAR || error == XML_ERROR_UNCLOSED_CDATA_SECTION;
    zip_.Fail(QStringLiteral("část „%1“ není platné XML (řádek %2: %3)")
                  .arg(entry_.Part())
                  .arg(XML_GetCurrentLineNumber(parser_))
                  .arg(early ? QStringLiteral("nečekaný konec") : QStringLiteral("chybný zápis")));
}

// The tokens of the next blocks; false at the end of the part.
bool XmlPart::Refill()
{
    // Clearing is done only once every event has been handed out, so views from earlier tokens end
    // here.
    events_.clear();
    attributes_.clear();
    arena_.clear();
    next_ = 0;
    // A block can produce no token, for example inside a long token, so parsing continues until
    // there is one or the part ends.
    while (events_.empty() && !ended_)
        Parse();
    return !events_.empty();
}

XmlToken XmlPart::Next()
{
    // Once the part has ended, every later call gives EndOfPart.
    if (next_ == events_.size() && !Refill())
        return XmlToken::EndOfPart;
    return events_[next_++].type;
}

void XmlPart::Finish()
{
    draining_ = true;
    events_.clear();
    next_ = 0;
    // Parses to the part's end, so an XML fault anywhere after the sheet still raises.
    while (!ended_)
        Parse();
}

void XmlPart::SkipElement()
{
    // Called just after a Start; depth counts nested elements, and the matching End, or the part's
    // end, stops the skip.
    for (int depth = 1; depth > 0;) {
        const XmlToken token = Next();
        depth += token == XmlToken::Start;
        depth -= token == XmlToken::End;
        if (token == XmlToken::EndOfPart)
            return;
    }
}

void XmlPart::AppendElementText(std::string &text)
{
    for (int depth = 1; depth > 0;) {
        const XmlToken token = Next();
        depth += token == XmlToken::Start;
        depth -= token == XmlToken::End;
        if (token == XmlToken::EndOfPart)
            return;
        // Keeps at most CellTextLimit + 1 bytes: each piece is cut to what fills that much.
        if (token == XmlToken::Text && text.size() <= CellTextLimit)
            text += Text().substr(0, CellTextLimit + 1 - text.size());
    }
}

std::string_view XmlPart::Name() const
{
    const Event &event = Current();
    return Stored(event.at + event.local, event.size - event.local);
}

std::string_view XmlPart::Prefix() const
{
    const Event &event = Current();
    return Stored(event.at, event.local == 0 ? 0 : event.local - 1);
}

std::string_view XmlPart::Text() const
{
    const Event &event = Current();
    return Stored(event.at, event.size);
}

const XmlPart::AttributeAt *XmlPart::Find(std::string_view name) const
{
    const Event &event = Current();
    // A linear search over only the current event's attributes, by local name.
    for (std::size_t i = event.attributes; i < event.attributes + event.attributeCount; ++i)
        if (Stored(attributes_[i].name, attributes_[i].nameSize) == name)
            return &attributes_[i];
    return nullptr;
}

std::string_view XmlPart::Attribute(std::string_view name) const
{
    const AttributeAt *found = Find(name);
    // A missing attribute reads as empty; HasAttribute tells it apart from one that is present but
    // empty.
    return found == nullptr ? std::string_view() : Stored(found->value, found->valueSize);
}

bool XmlPart::HasAttribute(std::string_view name) const
{
    return Find(name) != nullptr;
}

std::optional<long long> RepeatCount(std::string_view text, long long most)
{
    if (text.empty())
        return 1;
    long long n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be digits giving 1 to most. "3x" fails, and so do "0" and "-2".
    if (error != std::errc() || end != text.data() + text.size() || n < 1 || n > most)
        return std::nullopt;
    return n;
}

std::optional<double> NumberOf(std::string_view text)
{
    // XML's own spaces around a value are not part of it; a sign may be written.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    // from_chars takes no '+'. "+-5" keeps its '+', so it fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string MonthLabel(int year, int month)
{
    // at() throws for a month outside 1 to 12. YearMonth only passes months in that range. (2025,
    // 1) gives "leden 2025".
    return std::string(CzechMonths.at(static_cast<std::size_t>(month - 1))) + ' ' +
           std::to_string(year);
}

std::string NumberText(double value)
{
    std::array<char, 32> text;
    // The shortest text that reads back to the same value: 0.1 gives "0.1", and 1e20 gives
    // "1e+20".
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

void CellDraft::Clear()
{
    text.clear();
    value.reset();
    date = false;
    formula.reset();
}

void RowCells::Clear()
{
    texts_.clear();
    kept_.clear();
    cells_.clear();
    emptyBefore_ = 0;
    numbers_ = 0;
}

bool RowCells::Add(const CellDraft &cell, long long repeat)
{
    if (cell.Empty()) {
        // Empty cells only add to a count. They are stored only when a non-empty cell follows, so
        // empty cells after the last one cost nothing.
        emptyBefore_ += repeat;
        return true;
    }
    const long long column = static_cast<long long>(cells_.size()) + emptyBefore_;
    // Checked before anything is stored, so a refused cell leaves the row as it was.
    if (column + repeat > SheetColumnLimit)
        return false;
    cells_.insert(cells_.end(), static_cast<std::size_t>(emptyBefore_), std::size_t{0});
    emptyBefore_ = 0;
    // kept_[0] is the empty cell that every gap points to. For 3 empty cells followed by "x"
    // twice, cells_ is [0, 0, 0, 1, 1].
    if (kept_.empty())
        kept_.push_back({}); // an empty cell, for the gaps
    kept_.push_back({texts_.size(), cell.text.size(), cell.value, cell.date, cell.formula});
    texts_ += cell.text;
    cells_.insert(cells_.end(), static_cast<std::size_t>(repeat), kept_.size() - 1);
    // Only number cells count, each times its repeat and with dates left out; FindSheet compares
    // this count with InputFieldCount.
    if (cell.value && !cell.date)
        numbers_ += repeat;
    return true;
}

bool RowCells::SkipTo(long long column)
{
    const long long next = static_cast<long long>(cells_.size()) + emptyBefore_;
    // Columns only move forward; a column already passed is refused.
    if (column < next)
        return false;
    emptyBefore_ += column - next;
    return true;
}

void RowCells::Fill(long long row, SheetRow &out)
{
    out_.resize(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Kept &kept = kept_[cells_[i]];
        // The cells view texts_, so they last until the next Clear or Add. Whether a formula
        // reaches other rows is worked out for the row at hand, so each repetition of a row gets
        // its own answer.
        out_[i] = SheetCell{std::string_view(texts_).substr(kept.text, kept.size), kept.value,
                            kept.formula.has_value(),
                            kept.formula && kept.formula->OverOtherRows(row), kept.date};
    }
    out.line = row;
    out.cells = out_;
}
