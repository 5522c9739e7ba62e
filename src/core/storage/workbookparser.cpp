// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/workbookparser.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <expat.h>

#include "core/text/codepages.h"
#include "core/text/cp1251.h"

namespace tabulari {

namespace {

constexpr std::string_view kSheetNamespace = "urn:schemas-microsoft-com:office:spreadsheet";
// Between a name's namespace, its local part and its prefix, as the parser gives them.
constexpr char kSeparator = '\x01';
constexpr long long kFarAway = 1LL << 40;
// The most bytes given to the parser at once.
constexpr std::size_t kFeedBytes = 1 << 16;
constexpr std::size_t kTail = 64;

// The local name, namespace and prefix of a name as the parser gives it.
struct SplitName {
    std::string_view space;
    std::string_view local;
    std::string_view prefix;
};

// Past the spreadsheet's namespace and its separator where `raw` starts with them, else null: most names
// of a workbook are the spreadsheet's, told without measuring the name first.
const char* PastSheetNamespace(const char* raw)
{
    const bool sheet = std::strncmp(raw, kSheetNamespace.data(), kSheetNamespace.size()) == 0 &&
                       raw[kSheetNamespace.size()] == kSeparator;
    return sheet ? raw + kSheetNamespace.size() + 1 : nullptr;
}

// The local name at `at`, up to the next separator or the end.
std::string_view LocalAt(const char* at)
{
    const char* end = at;
    while (*end != '\0' && *end != kSeparator)
        ++end;
    return {at, static_cast<std::size_t>(end - at)};
}

SplitName Split(std::string_view raw, bool namespaces)
{
    SplitName name;
    if (!namespaces) {
        const std::size_t colon = raw.find(':');
        if (colon == std::string_view::npos) {
            name.local = raw;
        } else {
            name.prefix = raw.substr(0, colon);
            name.local = raw.substr(colon + 1);
            name.space = name.prefix == "ss" ? kSheetNamespace : name.prefix;
        }
        return name;
    }
    const std::size_t first = raw.find(kSeparator);
    if (first == std::string_view::npos) {
        name.local = raw;
        return name;
    }
    name.space = raw.substr(0, first);
    const std::size_t second = raw.find(kSeparator, first + 1);
    name.local =
        raw.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (second != std::string_view::npos)
        name.prefix = raw.substr(second + 1);
    return name;
}

// Split for a name as the parser gives it, the spreadsheet's names told first.
SplitName Split(const char* raw, bool namespaces)
{
    const char* local = namespaces ? PastSheetNamespace(raw) : nullptr;
    if (local == nullptr)
        return Split(std::string_view(raw), namespaces);
    SplitName name;
    name.space = kSheetNamespace;
    name.local = LocalAt(local);
    const char* after = local + name.local.size();
    if (*after == kSeparator)
        name.prefix = after + 1;
    return name;
}

// Line breaks (LF, CR LF, CR) as blanks, each counted once.
std::size_t BlanksForLineBreaks(std::string& text)
{
    if (text.empty() || (std::memchr(text.data(), '\n', text.size()) == nullptr &&
                         std::memchr(text.data(), '\r', text.size()) == nullptr))
        return 0;
    std::size_t breaks = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '\n' && c != '\r')
            continue;
        breaks += c == '\n' && at > 0 && text[at - 1] == '\r' ? 0 : 1;
        text[at] = ' ';
    }
    return breaks;
}

// Attribute values in the synthetic head of a later part.
std::string Quoted(std::string_view value)
{
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '&')
            quoted += "&amp;";
        else if (c == '<')
            quoted += "&lt;";
        else if (c == '"')
            quoted += "&quot;";
        else
            quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace

struct WorkbookParser::Handlers {
    static WorkbookParser& Of(void* data) { return *static_cast<WorkbookParser*>(data); }
    static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        Of(data).Start(name, attributes);
    }
    static void XMLCALL End(void* data, const XML_Char* name) { Of(data).End(name); }
    static void XMLCALL StartBinding(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        Of(data).StartBinding(name, attributes);
    }
    static void XMLCALL EndBinding(void* data, const XML_Char*) { Of(data).EndBinding(); }
    // An instruction's target may not hold a colon where names are bound.
    static void XMLCALL Instruction(void* data, const XML_Char* target, const XML_Char*)
    {
        if (std::strchr(target, ':') != nullptr)
            Of(data).LeaveBinding();
    }
    static void XMLCALL Text(void* data, const XML_Char* text, int length)
    {
        Of(data).TakeText(text, length);
    }
    static void XMLCALL StartNamespace(void* data, const XML_Char* prefix, const XML_Char* uri)
    {
        Of(data).bindings_.emplace_back(prefix != nullptr ? prefix : "", uri != nullptr ? uri : "");
    }
    static void XMLCALL EndNamespace(void* data, const XML_Char*)
    {
        WorkbookParser& parser = Of(data);
        if (!parser.bindings_.empty())
            parser.bindings_.pop_back();
    }
    static void XMLCALL Declaration(void* data, const XML_Char*, const XML_Char* encoding, int)
    {
        Of(data).encoding_ = encoding != nullptr ? encoding : "";
    }
    static void XMLCALL Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        // Its defaults may bind names, and its names may hold colons.
        if (Of(data).bindHere_)
            Of(data).LeaveBinding();
        Of(data).doctype_ = true;
        Of(data).content_ = true;
    }
    // An entity the parser did not read (one declared outside the file): its text is missing.
    static void XMLCALL Skipped(void* data, const XML_Char* name, int)
    {
        Of(data).Unread("&" + std::string(name) + ";");
    }
    // What no other handler takes: an entity declared outside the file comes here as its reference, never
    // read (no handler loads it).
    static void XMLCALL Default(void* data, const XML_Char* text, int length)
    {
        if (length > 2 && text[0] == '&' && text[length - 1] == ';')
            Of(data).Unread(std::string(text, static_cast<std::size_t>(length)));
    }
    static int XMLCALL UnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info)
    {
        const std::optional<ByteEncoding> encoding = SingleByteEncoding(name);
        if (!encoding) {
            std::size_t unused = 0;
            Of(data).unknownEncoding_ = FromUtf8Replacing(name, unused);
            return XML_STATUS_ERROR;
        }
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t c = (*encoding)[static_cast<std::size_t>(byte)];
            info->map[byte] = byte == 0 || c == 0 ? -1 : static_cast<int>(c);
        }
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }
};

WorkbookParser::WorkbookParser(SheetCells* cells, int sheet, bool namespaces, bool bindHere)
    : cells_(cells), sheet_(sheet), namespaces_(namespaces), bindHere_(namespaces && bindHere)
{
    const bool parserBinds = namespaces && !bindHere_;
    parser_ = parserBinds ? XML_ParserCreateNS(nullptr, kSeparator) : XML_ParserCreate(nullptr);
    if (parserBinds)
        XML_SetReturnNSTriplet(parser_, XML_TRUE);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, Handlers::Start, Handlers::End);
    if (bindHere_) {
        XML_SetElementHandler(parser_, Handlers::StartBinding, Handlers::EndBinding);
        XML_SetProcessingInstructionHandler(parser_, Handlers::Instruction);
    }
    XML_SetCharacterDataHandler(parser_, Handlers::Text);
    XML_SetNamespaceDeclHandler(parser_, Handlers::StartNamespace, Handlers::EndNamespace);
    XML_SetXmlDeclHandler(parser_, Handlers::Declaration);
    XML_SetStartDoctypeDeclHandler(parser_, Handlers::Doctype);
    XML_SetSkippedEntityHandler(parser_, Handlers::Skipped);
    XML_SetDefaultHandlerExpand(parser_, Handlers::Default);
    XML_SetUnknownEncodingHandler(parser_, Handlers::UnknownEncoding, this);
    // Nothing outside the file is read: no external entity handler, no parameter entities.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

WorkbookParser::~WorkbookParser()
{
    if (parser_ != nullptr)
        XML_ParserFree(parser_);
}

// The parser is given the file in pieces that end at the same places of the file however its bytes come
// (every kFeedBytes bytes from its start): what it says of markup that is no XML can depend on where a
// piece ends, and a part read from a later place on must come to the same verdict as the one pass.
bool WorkbookParser::Feed(std::string_view bytes, bool last)
{
    if (parser_ == nullptr)
        return false;
    NoteZeroBytes(bytes, last);
    carriageReturn_ = carriageReturn_ || (!bytes.empty() && std::memchr(bytes.data(), '\r', bytes.size()));
    KeepTail(bytes);
    for (;;) {
        const std::uint64_t place =
            part_ ? partAt_ + fed_ + pending_.size() - prefixSize_ : fed_ + pending_.size();
        const std::size_t room = kFeedBytes - static_cast<std::size_t>(place % kFeedBytes);
        if (bytes.size() < room)
            break;
        pending_.append(bytes.substr(0, room));
        bytes.remove_prefix(room);
        if (!Parse(false))
            return false;
    }
    pending_.append(bytes);
    return !last || Parse(true);
}

bool WorkbookParser::Parse(bool last)
{
    fed_ += pending_.size();
    end_ = part_ ? partAt_ + fed_ - std::min(fed_, prefixSize_) : fed_;
    const XML_Status status =
        XML_Parse(parser_, pending_.data(), static_cast<int>(pending_.size()), last ? XML_TRUE : XML_FALSE);
    pending_.clear();
    if (status == XML_STATUS_OK)
        return true;
    NoteError(last);
    XML_ParserFree(parser_);
    parser_ = nullptr;
    return false;
}

// The last bytes given, where a file cut short ends.
void WorkbookParser::KeepTail(std::string_view bytes)
{
    if (bytes.size() >= kTail) {
        tail_.assign(bytes.data() + bytes.size() - kTail, kTail);
        return;
    }
    tail_.append(bytes);
    if (tail_.size() > kTail)
        tail_.erase(0, tail_.size() - kTail);
}

// UTF-16 is told by the first two bytes, which may come one at a time; till then the zero bytes are looked
// for in them.
void WorkbookParser::TakeFirstBytes(std::string_view bytes, bool last)
{
    if (started_)
        return;
    first_.append(bytes.substr(0, 2 - std::min<std::size_t>(2, first_.size())));
    if (first_.size() < 2 && !last)
        return;
    started_ = true;
    const auto byte = [&](std::size_t at) {
        return at < first_.size() ? static_cast<unsigned char>(first_[at]) : 0xFFU;
    };
    sixteenBits_ = (byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF) ||
                   (byte(0) == 0 && byte(1) == '<') || (byte(0) == '<' && byte(1) == 0);
    NoteZeroBytes(first_);
}

void WorkbookParser::NoteZeroBytes(std::string_view bytes, bool last)
{
    TakeFirstBytes(bytes, last);
    if (!started_)
        return;
    zeroByte_ = zeroByte_ || (!sixteenBits_ && !bytes.empty() && std::memchr(bytes.data(), 0, bytes.size()));
}

// Where the file is cut, where it is no XML, or nothing at all: the verdict of the parser's error.
void WorkbookParser::NoteError(bool atTheEnd)
{
    using Cut = TableReading::Cut;
    const XML_Error code = XML_GetErrorCode(parser_);
    if (joined_ || partFailed_ || head_ != nullptr || code == XML_ERROR_ABORTED)
        return;
    // What the parser says of markup that is no XML may depend on how it binds names.
    if (bindHere_) {
        bindingLeft_ = true;
        return;
    }
    if (code == XML_ERROR_UNBOUND_PREFIX) {
        unboundPrefix_ = true;
        return;
    }
    if (code == XML_ERROR_UNKNOWN_ENCODING) {
        if (unknownEncoding_.empty())
            unknownEncoding_ = "?";
        content_ = true;
        return;
    }
    if (atTheEnd && code == XML_ERROR_NO_ELEMENTS) {
        // Blanks, comments and instructions only: nothing.
        if (!elements_ && !content_)
            return;
        cut_ = dataDepth_ >= 0 ? Cut::InCell : Cut::None;
        return;
    }
    content_ = true;
    if (atTheEnd && (code == XML_ERROR_UNCLOSED_TOKEN || code == XML_ERROR_PARTIAL_CHAR ||
                     code == XML_ERROR_UNCLOSED_CDATA_SECTION)) {
        cut_ = dataDepth_ >= 0 && !CutInClosingTag() ? Cut::InCell : Cut::InTag;
        return;
    }
    xmlError_ = XML_ErrorString(code);
    errorLine_ = static_cast<long long>(XML_GetCurrentLineNumber(parser_));
    errorColumn_ = static_cast<long long>(XML_GetCurrentColumnNumber(parser_)) + 1;
}

// Whether the markup the file ends in is the cell's closing tag, its name whole: the text has ended.
bool WorkbookParser::CutInClosingTag() const
{
    const auto at = static_cast<std::uint64_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser_)));
    const std::uint64_t size = fed_ - std::min(fed_, at);
    if (size > tail_.size())
        return false;
    const std::string_view token = std::string_view(tail_).substr(tail_.size() - size);
    return token.size() >= dataName_.size() + 2 && token.starts_with("</") &&
           token.substr(2, dataName_.size()) == dataName_;
}

void WorkbookParser::Into(TableReading& reading) const
{
    using Cut = TableReading::Cut;
    reading.sheets = worksheets_;
    const bool stopped = !xmlError_.empty() || !unknownEncoding_.empty();
    reading.notWorkbook = content_ && unknownEncoding_.empty() && !(workbook_ && worksheets_ > 0);
    reading.cut = cut_ == Cut::None && !stopped && workbook_ && !ended_ ? Cut::BeforeEnd : cut_;
    reading.styles = styles_;
    reading.unreadTags = unread_;
    reading.firstUnreadTag = firstUnread_;
    reading.unknownEncoding = unknownEncoding_;
    reading.xmlError = xmlError_;
    reading.xmlErrorLine = errorLine_;
    reading.xmlErrorColumn = errorColumn_;
}

WorkbookParser::Name WorkbookParser::NameOf(const char* raw)
{
    const SplitName split = Split(raw, namespaces_);
    Name name;
    name.raw = raw;
    name.prefix = split.prefix;
    name.local = split.local;
    if (!split.space.empty() && split.space != kSheetNamespace)
        return name;
    static constexpr std::pair<std::string_view, Kind> kKinds[] = {
        {"Row", Kind::Row},           {"Cell", Kind::Cell},       {"Data", Kind::Data},
        {"Column", Kind::Column},     {"Table", Kind::Table},     {"Worksheet", Kind::Worksheet},
        {"Workbook", Kind::Workbook}, {"Comment", Kind::Comment}, {"Styles", Kind::Styles},
        {"Style", Kind::Style}};
    for (const auto& [local, kind] : kKinds) {
        if (split.local == local) {
            name.kind = kind;
            break;
        }
    }
    return name;
}

// The name as written, prefix and all; only the few names kept are put together.
std::string_view WorkbookParser::Qualified(const Name& name)
{
    if (!namespaces_)
        return name.raw;
    if (name.prefix.empty())
        return name.local;
    qualified_.assign(name.prefix);
    qualified_ += ':';
    qualified_ += name.local;
    return qualified_;
}

std::string_view WorkbookParser::SheetAttribute(const char* raw) const
{
    if (namespaces_) {
        const char* local = PastSheetNamespace(raw);
        return local != nullptr ? LocalAt(local) : std::string_view();
    }
    const SplitName split = Split(std::string_view(raw), namespaces_);
    return split.space == kSheetNamespace ? split.local : std::string_view();
}

void WorkbookParser::Unread(const std::string& shown)
{
    if (unread_++ == 0) {
        std::size_t unused = 0;
        firstUnread_ = FromUtf8Replacing(shown.substr(0, 40), unused);
    }
}

long long WorkbookParser::IndexOf(std::string_view value)
{
    long long index = 0;
    bool digits = !value.empty();
    for (const char c : value) {
        if (c < '0' || c > '9') {
            digits = false;
            break;
        }
        index = std::min(index * 10 + (c - '0'), kFarAway);
    }
    if (digits && index > 0)
        return index;
    Unread("ss:Index=\"" + std::string(value) + "\"");
    return 0;
}

std::uint64_t WorkbookParser::Offset() const
{
    const auto index = static_cast<std::uint64_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser_)));
    return part_ ? partAt_ + index - std::min(index, prefixSize_) : index;
}

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// The prefix a namespace attribute declares (empty for the default namespace), or null for other attributes.
std::optional<std::string_view> DeclaredPrefix(std::string_view name)
{
    if (name == "xmlns")
        return std::string_view();
    // "xmlns:" alone declares no prefix: ":" is none that binding here takes.
    if (name.starts_with("xmlns:"))
        return name.size() > 6 ? name.substr(6) : std::string_view(":");
    return std::nullopt;
}

// A local part or prefix as plain as binding here takes: it starts with an ASCII letter or "_", holds no
// colon.
bool PlainPart(std::string_view part)
{
    if (part.empty() || part.find(':') != std::string_view::npos)
        return false;
    const char c = part[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

void WorkbookParser::LeaveBinding()
{
    bindingLeft_ = true;
    XML_StopParser(parser_, XML_FALSE);
}

bool WorkbookParser::Bind(std::string_view written, bool attribute)
{
    const std::size_t colon = written.find(':');
    if (colon == std::string_view::npos) {
        // An attribute without a prefix is in no namespace; an element in the default one, if any.
        const auto binding =
            std::find_if(bindings_.rbegin(), bindings_.rend(), [](const auto& b) { return b.first.empty(); });
        if (!attribute && binding != bindings_.rend() && !binding->second.empty())
            (bound_ += binding->second) += kSeparator;
        bound_ += written;
        return true;
    }
    const std::string_view prefix = written.substr(0, colon);
    const std::string_view local = written.substr(colon + 1);
    if (!PlainPart(prefix) || !PlainPart(local) || prefix == "xmlns")
        return false;
    std::string_view space;
    if (prefix == "xml") {
        space = kXmlNamespace;
    } else {
        const auto binding = std::find_if(bindings_.rbegin(), bindings_.rend(),
                                          [prefix](const auto& b) { return b.first == prefix; });
        if (binding == bindings_.rend())
            return false;
        space = binding->second;
    }
    ((((bound_ += space) += kSeparator) += local) += kSeparator) += prefix;
    return true;
}

void WorkbookParser::StartBinding(const char* rawName, const char** attributes)
{
    // The namespaces an element declares are in scope for its own name and attributes.
    std::size_t opened = 0;
    for (const char** at = attributes; *at != nullptr; at += 2) {
        const std::optional<std::string_view> prefix = DeclaredPrefix(at[0]);
        if (!prefix)
            continue;
        const std::string_view uri = at[1];
        if ((!prefix->empty() &&
             (!PlainPart(*prefix) || *prefix == "xml" || *prefix == "xmlns" || uri.empty())) ||
            uri == kXmlNamespace || uri == kXmlnsNamespace)
            return LeaveBinding();
        bindings_.emplace_back(*prefix, uri);
        ++opened;
    }
    bindingsOpened_.push_back(opened);
    bound_.clear();
    boundAt_.clear();
    boundAt_.push_back(0);
    if (!Bind(rawName, false))
        return LeaveBinding();
    bound_ += '\0';
    std::size_t attributesBound = 0;
    for (const char** at = attributes; *at != nullptr; at += 2) {
        if (DeclaredPrefix(at[0]))
            continue;
        boundAt_.push_back(bound_.size());
        if (!Bind(at[0], true))
            return LeaveBinding();
        bound_ += '\0';
        ++attributesBound;
    }
    boundAttributes_.clear();
    std::size_t index = 1;
    for (const char** at = attributes; *at != nullptr; at += 2) {
        if (DeclaredPrefix(at[0]))
            continue;
        boundAttributes_.push_back(bound_.data() + boundAt_[index++]);
        boundAttributes_.push_back(at[1]);
    }
    boundAttributes_.push_back(nullptr);
    // Two attributes whose prefixes are bound to one namespace are one attribute twice.
    for (std::size_t i = 0; i < attributesBound; ++i) {
        const char* name = boundAttributes_[2 * i];
        if (std::strchr(name, kSeparator) == nullptr)
            continue;
        const std::string_view spaceAndLocal(name,
                                             static_cast<std::size_t>(std::strrchr(name, kSeparator) - name));
        for (std::size_t k = i + 1; k < attributesBound; ++k) {
            const char* other = boundAttributes_[2 * k];
            if (std::string_view(other).starts_with(spaceAndLocal) &&
                other[spaceAndLocal.size()] == kSeparator)
                return LeaveBinding();
        }
    }
    Start(bound_.data(), boundAttributes_.data());
}

void WorkbookParser::EndBinding()
{
    End(nullptr);
    if (bindingsOpened_.empty())
        return;
    bindings_.resize(bindings_.size() - std::min(bindings_.size(), bindingsOpened_.back()));
    bindingsOpened_.pop_back();
}

void WorkbookParser::Start(const char* rawName, const char** attributes)
{
    const Name name = NameOf(rawName);
    ++depth_;
    if (depth_ <= 3) {
        open_.emplace_back(Qualified(name));
        openKinds_.push_back(name.kind);
    }
    elements_ = content_ = true;
    if (part_ && !firstRowSeen_ && depth_ > 3) {
        firstRowSeen_ = true;
        if (name.kind != Kind::Row || depth_ != 4 || Offset() != partAt_) {
            partFailed_ = true;
            XML_StopParser(parser_, XML_FALSE);
            return;
        }
    }
    switch (name.kind) {
    case Kind::Workbook:
        workbook_ = true;
        break;
    case Kind::Worksheet:
        // A second worksheet: the file is not one that a single pass reads.
        if (part_ && firstRowSeen_) {
            partFailed_ = true;
            XML_StopParser(parser_, XML_FALSE);
            return;
        }
        ++worksheets_;
        if (naming_ && workbook_) {
            Text sheetName;
            for (const char** at = attributes; *at != nullptr; at += 2) {
                if (SheetAttribute(at[0]) == "Name") {
                    std::size_t unused = 0;
                    std::string written = at[1];
                    BlanksForLineBreaks(written);
                    sheetName = FromUtf8Replacing(written, unused);
                }
            }
            naming_ = !sheetName.empty();
            names_.push_back(std::move(sheetName));
        }
        if (cells_ != nullptr && worksheets_ - 1 == static_cast<std::size_t>(sheet_) && chosenDepth_ < 0) {
            chosenDepth_ = depth_;
            cells_->Reading().sheetFound = true;
        }
        break;
    case Kind::Styles:
        stylesDepth_ = stylesDepth_ < 0 ? depth_ : stylesDepth_;
        break;
    case Kind::Style:
        styles_ += stylesDepth_ >= 0 ? 1 : 0;
        break;
    case Kind::Table:
        if (chosenDepth_ >= 0 && !tableRead_ && cells_ != nullptr) {
            tableRead_ = true;
            tableDepth_ = depth_;
            column_ = -1;
            return;
        }
        break;
    default:
        break;
    }
    if (head_ != nullptr && name.kind == Kind::Row) {
        const bool inFirstTable = depth_ == 4 && worksheets_ == 1 && openKinds_.size() == 3 &&
                                  openKinds_[0] == Kind::Workbook && openKinds_[1] == Kind::Worksheet &&
                                  openKinds_[2] == Kind::Table;
        // A part's head is written in ASCII, which every encoding read here keeps as it is.
        const auto ascii = [](std::string_view text) {
            return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
        };
        const std::string_view row = Qualified(name);
        bool plain = ascii(row);
        for (const std::string& open : open_)
            plain = plain && ascii(open);
        for (const auto& [prefix, uri] : bindings_)
            plain = plain && ascii(prefix) && ascii(uri);
        head_->found = inFirstTable && plain && !doctype_ && !sixteenBits_;
        head_->encoding = encoding_;
        head_->open = open_;
        head_->bindings = bindings_;
        head_->row = row;
        XML_StopParser(parser_, XML_FALSE);
        return;
    }
    if (tableDepth_ < 0 || depth_ <= tableDepth_)
        return;
    if (depth_ == tableDepth_ + 1) {
        if (name.kind == Kind::Row)
            StartRow(attributes);
        else if (name.kind == Kind::Column && !rowsBegun_)
            ReadColumn(attributes);
    } else if (rowDepth_ >= 0 && depth_ == rowDepth_ + 1 && name.kind == Kind::Cell) {
        StartCell(attributes);
    } else if (cellDepth_ >= 0 && depth_ == cellDepth_ + 1) {
        if (name.kind == Kind::Comment) {
            commentDepth_ = depth_;
        } else if (name.kind == Kind::Data && !dataTaken_) {
            dataDepth_ = depth_;
            dataName_.assign(Qualified(name));
            dataHoldsText_ = true;
            text_.clear();
            for (const char** at = attributes; *at != nullptr; at += 2) {
                if (SheetAttribute(at[0]) == "Type")
                    dataHoldsText_ = std::string_view(at[1]) == "String";
            }
        }
    }
}

bool WorkbookParser::TryJoin()
{
    const std::function<bool(long long)> join = std::exchange(join_, nullptr);
    const bool sameHead = !doctype_ && !sixteenBits_ && depth_ == 4 && tableDepth_ == 3 &&
                          chosenDepth_ == 2 && worksheets_ == 1 && stylesDepth_ < 0 &&
                          encoding_ == laterHead_.encoding && open_ == laterHead_.open &&
                          bindings_ == laterHead_.bindings;
    if (!sameHead)
        return false;
    joinLine_ = static_cast<long long>(XML_GetCurrentLineNumber(parser_));
    joinColumn_ = static_cast<long long>(XML_GetCurrentColumnNumber(parser_));
    if (!join(row_))
        return false;
    joined_ = true;
    XML_StopParser(parser_, XML_FALSE);
    return true;
}

void WorkbookParser::StartRow(const char** attributes)
{
    if (join_ && Offset() == laterAt_ && TryJoin())
        return;
    rowsBegun_ = true;
    long long index = -1;
    for (const char** at = attributes; *at != nullptr; at += 2) {
        if (SheetAttribute(at[0]) != "Index")
            continue;
        // A part's rows are numbered from its own first: one placed by its index cannot be placed there.
        if (part_) {
            partFailed_ = true;
            XML_StopParser(parser_, XML_FALSE);
            return;
        }
        index = IndexOf(at[1]);
    }
    row_ = index > 0 ? index - 1 : Moved(row_, 1);
    column_ = -1;
    rowDepth_ = depth_;
    cells_->MakeRoomAhead(Offset() - partAt_);
}

void WorkbookParser::StartCell(const char** attributes)
{
    long long index = -1;
    merge_ = 0;
    bool merged = false;
    bool formula = false;
    for (const char** at = attributes; *at != nullptr; at += 2) {
        const std::string_view name = SheetAttribute(at[0]);
        if (name == "Index") {
            index = IndexOf(at[1]);
        } else if (name == "MergeAcross") {
            merge_ = NumberOf(at[1]);
            merged = merged || merge_ != 0;
        } else if (name == "MergeDown") {
            merged = merged || NumberOf(at[1]) != 0;
        } else if (name == "Formula") {
            formula = true;
        }
    }
    TableReading& reading = cells_->Reading();
    reading.formulas += formula ? 1 : 0;
    reading.merges += merged ? 1 : 0;
    column_ = index > 0 ? index - 1 : Moved(column_, 1);
    cellDepth_ = depth_;
    commentDepth_ = -1;
    dataTaken_ = false;
}

// A Column moves the column counter by its index or by one, then over its span: ss:Span counts the further
// columns that take the same width.
void WorkbookParser::ReadColumn(const char** attributes)
{
    long long index = -1;
    long long span = 0;
    Text width;
    for (const char** at = attributes; *at != nullptr; at += 2) {
        const std::string_view name = SheetAttribute(at[0]);
        if (name == "Index")
            index = IndexOf(at[1]);
        else if (name == "Span")
            span = std::max(0, NumberOf(at[1]));
        else if (name == "Width")
            width = FromUtf8(at[1]);
    }
    // A width holds no line break either (a reference to one in the attribute).
    cells_->Reading().lineBreaks += BlanksForLineBreaks(width);
    const long long column = index > 0 ? index - 1 : Moved(column_, 1);
    const long long last = Moved(column, span);
    if (!width.empty())
        cells_->SetColumnWidths(column, last, width.substr(0, width.find('.')));
    column_ = last;
}

void WorkbookParser::EndData()
{
    dataDepth_ = -1;
    dataTaken_ = true;
    TableReading& reading = cells_->Reading();
    reading.lineBreaks += BlanksForLineBreaks(text_);
    reading.numberFormats += dataHoldsText_ ? 0 : 1;
    cells_->SetCell(column_, Moved(cells_->BaseRow(), row_), FromUtf8Replacing(text_, reading.replaced));
}

void WorkbookParser::End(const char*)
{
    if (depth_ == dataDepth_) {
        EndData();
    } else if (depth_ == commentDepth_) {
        commentDepth_ = -1;
    } else if (depth_ == cellDepth_) {
        column_ = Moved(column_, merge_);
        cellDepth_ = -1;
    } else if (depth_ == rowDepth_) {
        rowDepth_ = -1;
    } else if (depth_ == tableDepth_) {
        tableDepth_ = -1;
    }
    if (depth_ == chosenDepth_)
        chosenDepth_ = -1;
    if (depth_ == stylesDepth_)
        stylesDepth_ = -1;
    if (depth_ == 1)
        ended_ = true;
    if (depth_ <= 3 && !open_.empty()) {
        open_.pop_back();
        openKinds_.pop_back();
    }
    --depth_;
}

void WorkbookParser::TakeText(const char* text, int length)
{
    if (dataDepth_ >= 0)
        text_.append(text, static_cast<std::size_t>(length));
}

void WorkbookParser::StartPart(const SheetHead& head, std::uint64_t at)
{
    part_ = true;
    partAt_ = at;
    std::string prefix = "<?xml version=\"1.0\"";
    if (!head.encoding.empty())
        prefix += " encoding=" + Quoted(head.encoding);
    prefix += "?><" + head.open[0];
    // The innermost binding of each prefix is the one in scope.
    for (std::size_t i = 0; i < head.bindings.size(); ++i) {
        const std::string& name = head.bindings[i].first;
        const std::string& uri = head.bindings[i].second;
        const bool inner = std::none_of(head.bindings.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                        head.bindings.end(), [&](const auto& b) { return b.first == name; });
        if (inner)
            prefix += (name.empty() ? " xmlns=" : " xmlns:" + name + "=") + Quoted(uri);
    }
    prefix += "><" + head.open[1] + "><" + head.open[2] + ">";
    prefixSize_ = prefix.size();
    // The head is a piece of its own: the file's pieces then end where the one pass's do.
    started_ = true;
    pending_ = prefix;
    Parse(false);
}

void WorkbookParser::SetLater(std::uint64_t at, const SheetHead& head, std::function<bool(long long)> join)
{
    laterAt_ = at;
    laterHead_ = head;
    join_ = std::move(join);
}

void WorkbookParser::JoinMarks(const WorkbookParser& later)
{
    worksheets_ += later.worksheets_ - std::min<std::size_t>(1, later.worksheets_);
    styles_ += later.styles_;
    ended_ = later.ended_;
    cut_ = later.cut_;
    if (unread_ == 0)
        firstUnread_ = later.firstUnread_;
    unread_ += later.unread_;
    unknownEncoding_ = later.unknownEncoding_;
    xmlError_ = later.xmlError_;
    if (!xmlError_.empty()) {
        const bool firstLine = later.errorLine_ == 1;
        errorLine_ = joinLine_ + later.errorLine_ - 1;
        errorColumn_ = firstLine
                           ? joinColumn_ + later.errorColumn_ - static_cast<long long>(later.prefixSize_)
                           : later.errorColumn_;
    }
    end_ = later.end_;
    carriageReturn_ = carriageReturn_ || later.carriageReturn_;
    unboundPrefix_ = unboundPrefix_ || later.unboundPrefix_;
    zeroByte_ = zeroByte_ || later.zeroByte_;
}

SheetHead HeadOf(std::string_view bytes)
{
    SheetHead head;
    WorkbookParser parser(nullptr, 0);
    parser.WatchHead(&head);
    // The bytes are read to their end or to the first Row; where they end says nothing of the file.
    parser.Feed(bytes, true);
    return head;
}

} // namespace tabulari
