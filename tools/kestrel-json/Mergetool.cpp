/*
 * Merges two edits of a base document and, when they conflict, serves a local web page where each
 * conflict is resolved before MERGED is written. RunMergetool reads the three documents and tries
 * the merge first; only if conflicts remain does it build a Session, which keeps the answer given
 * for each, and a Server, which turns requests into Session calls. Each Connection carries one
 * socket's requests to the Server through the Answers interface. The Server's handlers all run
 * inside the single run call in Serve, on one thread, so the answers and flags they share need no
 * lock. Serve goes on until a handler stops the io_context.
 */
#include "Mergetool.h"

#include "Commands.h"
#include "Files.h"
#include "Handling.h"

#include <KestrelCore/KestrelCore.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(_WIN32)
#  include <windows.h>

#  include <shellapi.h>
#else
#  include <spawn.h>
#  include <sys/wait.h>

#  include <cstdlib>
#  include <thread>
// The child started by posix_spawnp gets this process's environment through it; POSIX leaves the
// declaration to the program.
extern char** environ;
#endif

namespace kestrel_json {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// The page, one file of HTML, CSS and JavaScript (MergetoolPage.html).
const char kPage[] =
#include "MergetoolPage.inc"
    ;

// A page closed may be a page reloaded: it is left only when no request follows within this.
constexpr std::chrono::seconds kLeaveGrace{3};
// A connection that sends nothing for this long is closed (the page opens another).
constexpr std::chrono::seconds kReadTimeout{30};

// 32 random bytes from the system's source, in hex: the page's address holds them.
std::string NewToken()
{
    std::random_device source;
    std::string token;
    const char* digits = "0123456789abcdef";
    // Eight words of 32 bits, each giving eight digits, make 64 characters. The lowest four bits
    // come first: 0x1234ABCD is written as "dcba4321".
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t word = source();
        for (int shift = 0; shift < 32; shift += 4)
            token += digits[(word >> shift) & 0xF];
    }
    return token;
}

// The parameters of a request's query ("a=1&b=2"), taken as they are: the page sends only
// numbers and words there.
std::map<std::string, std::string> Query(std::string_view query)
{
    std::map<std::string, std::string> out;
    // For "conflict=3&take=ours" the first pass stores conflict as "3" and drops the text through
    // "&"; the second finds no "&", takes the rest and stops. A piece without "=" is skipped, and
    // a repeated name keeps its last value.
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // Only the first "=" separates, so "a=b=c" gives a the value "b=c".
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos)
            out[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return out;
}

// True says only that a program was started, not that the page appeared. The caller has printed
// the address by then, so false costs the user no more than opening it by hand.
bool OpenInBrowser(const std::string& address)
{
#if defined(_WIN32)
    std::wstring wide;
    if (!kestrel::FromUtf8(address, wide))
        return false;
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32; smaller values are error codes.
    return result > 32;
#else
    // $BROWSER (programs separated by ":", the first that starts) or xdg-open, given the address.
    std::vector<std::string> programs;
    if (const char* browser = std::getenv("BROWSER"); browser && *browser) {
        std::string_view list(browser);
        while (!list.empty()) {
            // With "a::b" the empty entry between the colons is passed over, leaving "a" and "b".
            // Each entry is taken whole as one program name, with the address as its only
            // argument.
            const std::size_t colon = list.find(':');
            if (colon != 0)
                programs.emplace_back(list.substr(0, colon));
            if (colon == std::string_view::npos)
                break;
            list.remove_prefix(colon + 1);
        }
    }
    // Added last, so it is tried only after every entry of $BROWSER has failed to start, or at
    // once where the variable is unset or empty.
    programs.emplace_back("xdg-open");
    for (const std::string& program : programs) {
        // A copy, because argv wants a char* that is not const.
        std::string argument = address;
        char* argv[] = {const_cast<char*>(program.c_str()), argument.data(), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) == 0) {
            // The browser may run as long as the merge or longer, so its exit is awaited on a
            // thread of its own: waiting here would hold up the server, and not waiting at all
            // would leave a zombie process. The lambda copies the pid, since this function returns
            // before the thread is done.
            std::thread([child] {
                int status = 0;
                waitpid(child, &status, 0);
            }).detach();
            return true;
        }
    }
    return false;
#endif
}

// How the user has resolved one conflict so far.
struct Taken {
    // Side means that `choice` counts, Value that `value` holds a text which a trial merge has
    // accepted. A default Taken is Open, so assigning Taken{} takes an earlier answer back.
    enum Kind { Open, Side, Value } kind = Open;
    kestrel::MergeChoice choice = kestrel::MergeChoice::Ours;
    std::wstring value;
};

// The merge of one kind of record and its page's answers.
template <typename R>
class Session {
public:
    // The three records are held by reference and must outlive the session. m_Taken is sized from
    // m_Conflicts, not from the parameter, which has been moved from by then; this relies on
    // m_Conflicts being declared before m_Taken.
    Session(const R& base, const R& ours, const R& theirs, std::vector<kestrel::Conflict> conflicts, std::string files)
        : m_Base(base), m_Ours(ours), m_Theirs(theirs), m_Conflicts(std::move(conflicts)), m_Files(std::move(files)),
          m_Taken(m_Conflicts.size())
    {
    }

    std::size_t Open() const
    {
        std::size_t open = 0;
        for (const Taken& t : m_Taken)
            open += t.kind == Taken::Open ? 1 : 0;
        return open;
    }

    // The conflicts for the page: each place, reason and side as stored, with what the platform
    // shows for a parameter's value (the display values the differences give).
    std::string Conflicts() const
    {
        // Differences indexed by place, so that each conflict finds its display values directly.
        // The pointers lead into the two lists below, which must stay unchanged until the loop
        // over the conflicts is done. Where a place occurs twice, emplace keeps the first.
        std::map<std::wstring, const kestrel::Difference*> toOurs;
        std::map<std::wstring, const kestrel::Difference*> toTheirs;
        const auto ours = kestrel::GetDifferences(m_Base, m_Ours, kestrel::DifferenceView::MemberByMember);
        const auto theirs = kestrel::GetDifferences(m_Base, m_Theirs, kestrel::DifferenceView::MemberByMember);
        for (const auto& d : ours)
            toOurs.emplace(d.Place, &d);
        for (const auto& d : theirs)
            toTheirs.emplace(d.Place, &d);
        std::string out = "{\"files\":" + m_Files + ",\"conflicts\":[";
        for (std::size_t i = 0; i < m_Conflicts.size(); ++i) {
            const kestrel::Conflict& c = m_Conflicts[i];
            // These stay empty when neither list has a difference at the conflict's place; the
            // page then still gets the stored texts. The base's display value can come from either
            // list, and the one from theirs wins if both have it.
            std::wstring shownBase;
            std::wstring shownOurs;
            std::wstring shownTheirs;
            if (const auto o = toOurs.find(c.Place); o != toOurs.end()) {
                shownBase = o->second->DisplayBefore;
                shownOurs = o->second->DisplayAfter;
            }
            if (const auto t = toTheirs.find(c.Place); t != toTheirs.end()) {
                shownBase = t->second->DisplayBefore;
                shownTheirs = t->second->DisplayAfter;
            }
            out += i == 0 ? "\n{" : ",\n{";
            out += "\"place\":" + JsonString(c.Place) + ",\"reason\":" + JsonString(c.Reason);
            out += ",\"sides\":{" + Side("base", c.InBase, c.Base, shownBase) + ',' +
                   Side("ours", c.InOurs, c.Ours, shownOurs) + ',' + Side("theirs", c.InTheirs, c.Theirs, shownTheirs) +
                   "}}";
        }
        out += "\n]";
        // Other record types never instantiate this branch, so they need no Points or Limit for
        // Session to compile.
        if constexpr (std::is_same_v<R, kestrel::IPerformanceCurve>)
            out += ",\"curve\":{\"base\":" + Curve(m_Base) + ",\"ours\":" + Curve(m_Ours) +
                   ",\"theirs\":" + Curve(m_Theirs) + "}";
        return out + "}\n";
    }

    // Takes a side, or a value checked as the merge reads it, for conflict `index`: the answer
    // says whether it reads, the library's message where it does not, and what is shown for it.
    std::string Resolve(std::size_t index, const std::string& take, const std::string& body)
    {
        // The index is not checked here: Server::Index has already refused anything at or past the
        // number of conflicts.
        Taken& taken = m_Taken[index];
        std::string answer;
        if (take == "value") {
            std::wstring value;
            if (!kestrel::FromUtf8(body, value)) {
                // A refused value reopens the conflict even if it was resolved before, so a submit
                // cannot quietly use the older answer.
                taken = Taken{};
                answer = "\"ok\":false,\"message\":\"the value is no UTF-8 text\"";
            } else {
                kestrel::Resolution r;
                r.Place = m_Conflicts[index].Place;
                r.HasValue = true;
                r.Value = value;
                // The value is tried in a full merge whose result serves only this check and the
                // display value below. Only this one resolution is passed, so the answers to other
                // conflicts play no part; Merged later puts them all together.
                R merged;
                std::vector<kestrel::Conflict> conflicts;
                kestrel::PatchError error;
                if (kestrel::Merge(m_Base, m_Ours, m_Theirs, merged, {r}, conflicts, kestrel::MergeChoice::Ours,
                                   &error)) {
                    taken = Taken{Taken::Value, kestrel::MergeChoice::Ours, value};
                    // Stays empty if the merged record shows no difference from the base at this
                    // place.
                    std::wstring shown;
                    for (const auto& d :
                         kestrel::GetDifferences(m_Base, merged, kestrel::DifferenceView::MemberByMember)) {
                        if (d.Place == r.Place)
                            shown = d.DisplayAfter;
                    }
                    answer = "\"ok\":true,\"shown\":" + JsonString(shown);
                } else {
                    taken = Taken{};
                    answer = "\"ok\":false,\"message\":" + JsonString(error.Message);
                }
            }
        } else {
            // Any word other than "theirs" and "base" falls through to ours; Server::Answer lets
            // only the four known words reach this point.
            const kestrel::MergeChoice choice = take == "theirs" ? kestrel::MergeChoice::Theirs
                                                : take == "base" ? kestrel::MergeChoice::Base
                                                                 : kestrel::MergeChoice::Ours;
            taken = Taken{Taken::Side, choice, {}};
            answer = "\"ok\":true";
        }
        // Counts runs after `taken` has been changed, so the totals sent already include this
        // answer.
        return "{" + answer + Counts() + "}";
    }

    // The merged document with every resolution, once none is open; false with `message` where
    // one is open or the merge refuses one.
    bool Merged(std::string& document, std::wstring& message) const
    {
        if (Open() != 0) {
            message = L"a conflict is still open";
            return false;
        }
        // The merge is run afresh from the three records with one resolution per conflict, in the
        // order of m_Conflicts. A value that passed alone in Resolve can still be refused here
        // beside the others, and the message then names the place.
        std::vector<kestrel::Resolution> resolutions;
        for (std::size_t i = 0; i < m_Conflicts.size(); ++i) {
            kestrel::Resolution& r = resolutions.emplace_back();
            r.Place = m_Conflicts[i].Place;
            r.Choice = m_Taken[i].choice;
            // For a Value, `choice` is only the Ours that Resolve filled in, and HasValue marks
            // that the text is meant. For a Side, the text is empty and HasValue false.
            r.HasValue = m_Taken[i].kind == Taken::Value;
            r.Value = m_Taken[i].value;
        }
        R merged;
        std::vector<kestrel::Conflict> conflicts;
        kestrel::PatchError error;
        if (!kestrel::Merge(m_Base, m_Ours, m_Theirs, merged, resolutions, conflicts, kestrel::MergeChoice::Ours,
                            &error)) {
            message = error.Place + L": " + error.Message;
            return false;
        }
        kestrel::JsonError written;
        if (!kestrel::WriteJson(merged, document, kestrel::JsonLayout::Indented, &written)) {
            kestrel::FromUtf8(written.message, message);
            return false;
        }
        return true;
    }

    // A fragment that starts with a comma, to be set behind at least one member of an object. With
    // five conflicts and two still open it gives ,"resolved":3,"open":2.
    std::string Counts() const
    {
        const std::size_t open = Open();
        return ",\"resolved\":" + std::to_string(m_Conflicts.size() - open) + ",\"open\":" + std::to_string(open);
    }

    std::size_t Size() const { return m_Conflicts.size(); }

private:
    // A curve's points and limit as the page plots them: [[X,Y],...] and [Min,Max], a number that
    // JSON cannot hold (NaN, an infinity) as null.
    static std::string Curve(const kestrel::IPerformanceCurve& curve)
    {
        std::string out = "{\"points\":[";
        for (std::size_t i = 0; i < curve.Points.size(); ++i)
            out += (i ? ",[" : "[") + Number(curve.Points[i].X) + ',' + Number(curve.Points[i].Y) + ']';
        return out + "],\"limit\":[" + Number(curve.Limit.Min) + ',' + Number(curve.Limit.Max) + "]}";
    }
    // The result reads back as the same double and has a "." whatever the locale, as JSON needs.
    // The longest such text has 24 characters, so the buffer of 32 cannot run out and the error
    // code is not looked at.
    static std::string Number(double value)
    {
        if (!std::isfinite(value))
            return "null";
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, value);
        return std::string(text, written.ptr);
    }

    // A side without the member becomes null, which keeps it apart from a member stored as empty
    // text.
    static std::string Side(const char* name, bool present, const std::wstring& stored, const std::wstring& shown)
    {
        std::string out = std::string("\"") + name + "\":";
        if (!present)
            return out + "null";
        return out + "{\"stored\":" + JsonString(stored) + ",\"shown\":" + JsonString(shown) + '}';
    }

    // References to the records in RunMergetool's callback, which stay there until Serve has
    // returned.
    const R& m_Base;
    const R& m_Ours;
    const R& m_Theirs;
    std::vector<kestrel::Conflict> m_Conflicts;
    std::string m_Files;
    // Runs parallel to m_Conflicts: entry i is the answer to conflict i, and neither vector
    // changes its size after construction.
    std::vector<Taken> m_Taken;
};

// What the server answers a request with, apart from the connection: the page's routes behind
// the token, every other request refused.
class Answers {
public:
    // Lets Connection be an ordinary class that knows nothing of the record type, while Server is
    // a template over it.
    virtual ~Answers() = default;
    virtual http::response<http::string_body> Answer(const http::request<http::string_body>& request) = 0;
    virtual bool Finished() const = 0;
};

// One socket, served in a loop of read, answer and write. Nobody else owns the object: each
// pending operation holds a shared_ptr to it through its handler, and it goes away when no further
// operation is started. It must therefore be made with make_shared before Read is called.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, Answers& answers) : m_Stream(std::move(socket)), m_Answers(answers) {}

    void Read()
    {
        // Emptied so that nothing of the previous request on this connection is carried into the
        // next. m_Buffer is kept, since it may already hold the first bytes of that next request.
        m_Request = {};
        m_Stream.expires_after(kReadTimeout);
        http::async_read(m_Stream, m_Buffer, m_Request,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->Answer(error); });
    }

private:
    void Answer(beast::error_code error)
    {
        // Also the normal end, when the browser closes the connection or the read times out. The
        // socket may be gone already, so the error of the shutdown is ignored.
        if (error) {
            beast::error_code ignored;
            m_Stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
            return;
        }
        // async_write only refers to the response, so it lives on the heap and the handler holds a
        // share of it until the write is done.
        auto response = std::make_shared<http::response<http::string_body>>(m_Answers.Answer(m_Request));
        http::async_write(m_Stream, *response,
                          [self = shared_from_this(), response](beast::error_code written, std::size_t) {
                              // need_eof is true here when the response does not keep the
                              // connection alive, as with every status but 200. After a submit the
                              // connection is closed too, rather than waiting for another request.
                              if (written || response->need_eof() || self->m_Answers.Finished()) {
                                  beast::error_code ignored;
                                  self->m_Stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                                  return;
                              }
                              self->Read();
                          });
    }

    beast::tcp_stream m_Stream;
    beast::flat_buffer m_Buffer;
    http::request<http::string_body> m_Request;
    Answers& m_Answers;
};

// Joins the HTTP side to one Session. The acceptor listens from construction on, so a browser
// started before Serve can already connect and is answered once the io_context runs.
template <typename R>
class Server : public Answers {
public:
    // Port 0 lets the system pick a free port, which is read back below to build the address. An
    // acceptor that cannot be opened throws.
    Server(Session<R>& session, const std::string& merged, const MergetoolOptions& options)
        : m_Session(session), m_MergedPath(merged), m_Options(options),
          m_Acceptor(m_Io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)), m_Signals(m_Io, SIGINT, SIGTERM),
          m_Idle(m_Io), m_Leave(m_Io), m_Token(NewToken())
    {
        m_Port = m_Acceptor.local_endpoint().port();
        m_Host = "127.0.0.1:" + std::to_string(m_Port);
        m_Origin = "http://" + m_Host;
    }

    // Ends in "/" so that the page's relative requests, such as "resolve", stay behind the token.
    std::string Address() const { return m_Origin + "/" + m_Token + "/"; }

    // Serves until the page is submitted (true) or left.
    bool Serve()
    {
        // The accept, the signal wait and the idle timer must be set up before run, which would
        // return at once with nothing to wait for.
        Accept();
        m_Signals.async_wait([this](beast::error_code error, int) {
            if (!error) {
                std::fputs("kestrel-json: mergetool: ended by a signal; MERGED left as it was\n", stderr);
                m_Io.stop();
            }
        });
        Touch();
        m_Io.run();
        return m_Submitted;
    }

    // Becomes true while the submit request is being answered, so the connection that carried it
    // closes after its write.
    bool Finished() const override { return m_Submitted; }

    http::response<http::string_body> Answer(const http::request<http::string_body>& request) override
    {
        const std::string_view target(request.target().data(), request.target().size());
        // Only this page's own requests: to this host, from this origin, behind the token.
        if (request[http::field::host] != m_Host)
            return Plain(request, http::status::forbidden, "the request is not for this server's address\n");
        const auto origin = request.find(http::field::origin);
        // The header may be missing, as browsers leave it out when simply opening an address; it
        // is compared only when present. A missing Host, by contrast, reads as empty and is
        // refused above.
        if (origin != request.end() && origin->value() != m_Origin)
            return Plain(request, http::status::forbidden, "requests from another origin are refused\n");
        const std::string prefix = "/" + m_Token + "/";
        if (target.size() < prefix.size() || target.compare(0, prefix.size(), prefix) != 0)
            return Plain(request, http::status::forbidden, "the address lacks the page's token\n");
        // Placed after the checks, so a refused request neither prolongs the idle time nor calls
        // off a leave. It must also precede the routes, because "leave" sets m_Leaving, which this
        // clears.
        Touch();
        std::string_view route = target.substr(prefix.size());
        std::string_view query;
        // For "/<token>/resolve?conflict=0&take=ours" the route becomes "resolve" and the query
        // "conflict=0&take=ours". Both are views into the request, valid only during this call.
        if (const std::size_t mark = route.find('?'); mark != std::string_view::npos) {
            query = route.substr(mark + 1);
            route = route.substr(0, mark);
        }
        const bool get = request.method() == http::verb::get;
        const bool post = request.method() == http::verb::post;
        if (route.empty() && get)
            return Respond(request, http::status::ok, "text/html; charset=utf-8", kPage);
        if (route == "conflicts" && get)
            return Json(request, m_Session.Conflicts());
        // Resets the idle time through the Touch above and otherwise changes nothing; the page
        // gets the current counts.
        if (route == "alive" && get)
            return Json(request, "{\"ok\":true" + m_Session.Counts() + "}");
        if (route == "resolve" && post) {
            const auto parameters = Query(query);
            const auto conflict = parameters.find("conflict");
            const auto take = parameters.find("take");
            std::size_t index = 0;
            if (conflict == parameters.end() || take == parameters.end() || !Index(conflict->second, index) ||
                (take->second != "ours" && take->second != "theirs" && take->second != "base" &&
                 take->second != "value"))
                return Plain(request, http::status::bad_request, "resolve?conflict=N&take=ours|theirs|base|value\n");
            return Json(request, m_Session.Resolve(index, take->second, request.body()));
        }
        if (route == "submit" && post)
            return Submit(request);
        if (route == "leave" && post) {
            m_Leaving = true;
            m_Leave.expires_after(kLeaveGrace);
            // A request that arrives within the grace does not cancel this wait but clears
            // m_Leaving, and the handler then does nothing. A second leave restarts the timer, and
            // the first wait ends with an error.
            m_Leave.async_wait([this](beast::error_code error) {
                if (!error && m_Leaving) {
                    std::fputs("kestrel-json: mergetool: the page was closed; MERGED left as it was\n", stderr);
                    m_Io.stop();
                }
            });
            return Json(request, "{\"ok\":true}");
        }
        return Plain(request, http::status::not_found, "no such page\n");
    }

private:
    bool Index(const std::string& text, std::size_t& index) const
    {
        // Nine digits reach at most 999999999, which fits even a 32-bit size_t, so the sum below
        // cannot overflow. "12" goes from 0 to 1 to 12 and passes only if there are at least 13
        // conflicts.
        if (text.empty() || text.size() > 9)
            return false;
        index = 0;
        for (const char c : text) {
            if (c < '0' || c > '9')
                return false;
            index = index * 10 + static_cast<std::size_t>(c - '0');
        }
        return index < m_Session.Size();
    }

    // A failed merge or write is reported with status 200 and "ok":false, and m_Submitted stays
    // false. The server then goes on, so the user can change an answer or submit again.
    http::response<http::string_body> Submit(const http::request<http::string_body>& request)
    {
        std::string document;
        std::wstring message;
        if (!m_Session.Merged(document, message))
            return Json(request, "{\"ok\":false,\"message\":" + JsonString(message) + "}");
        if (!Save(m_MergedPath, document))
            return Json(request, "{\"ok\":false,\"message\":\"MERGED cannot be written (see the terminal)\"}");
        // Set only after MERGED has been saved, as Serve returns this flag and the exit status
        // follows from it.
        m_Submitted = true;
        // Once the answer is out, the server ends.
        net::post(m_Io, [this] { m_Idle.cancel(); });
        // The response is written only after this method returns, so stopping the io_context now
        // would lose it; the 200 milliseconds give it time to go out. Setting the timer anew also
        // ends a pending leave wait with an error, so that one prints nothing.
        m_Leave.expires_after(std::chrono::milliseconds(200));
        m_Leave.async_wait([this](beast::error_code) { m_Io.stop(); });
        return Json(request, "{\"ok\":true}");
    }

    // Takes one connection and then starts itself again, even after a failed accept, until the
    // page is submitted.
    void Accept()
    {
        m_Acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
            if (!error)
                std::make_shared<Connection>(std::move(socket), *this)->Read();
            if (!m_Submitted)
                Accept();
        });
    }

    // A request: the page is there; the idle time starts again.
    void Touch()
    {
        m_Leaving = false;
        if (m_Submitted)
            return;
        // Moving the expiry cancels the wait already pending. Its handler runs with an error and
        // does nothing, so only the newest wait can end the server.
        m_Idle.expires_after(std::chrono::seconds(m_Options.idleSeconds));
        m_Idle.async_wait([this](beast::error_code error) {
            if (!error) {
                std::fprintf(stderr,
                             "kestrel-json: mergetool: no request from the page for %d seconds; MERGED left as "
                             "it was\n",
                             m_Options.idleSeconds);
                m_Io.stop();
            }
        });
    }

    http::response<http::string_body> Respond(const http::request<http::string_body>& request, http::status status,
                                              const char* type, std::string body) const
    {
        http::response<http::string_body> response{status, request.version()};
        response.set(http::field::content_type, type);
        response.set(http::field::cache_control, "no-store");
        // The page carries its script and style inline and talks only to this server, so
        // everything else but data: images is shut out. A new outside resource in the page would
        // need an entry here.
        response.set("Content-Security-Policy",
                     "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src "
                     "'self'; img-src data:; frame-ancestors 'none'");
        response.set("X-Content-Type-Options", "nosniff");
        response.keep_alive(request.keep_alive() && status == http::status::ok);
        response.body() = std::move(body);
        // Sets Content-Length from the body, so it has to follow the assignment of the body.
        // Without the length the browser could find the end only by the connection closing.
        response.prepare_payload();
        return response;
    }
    http::response<http::string_body> Json(const http::request<http::string_body>& request, std::string body) const
    {
        return Respond(request, http::status::ok, "application/json; charset=utf-8", std::move(body));
    }
    http::response<http::string_body> Plain(const http::request<http::string_body>& request, http::status status,
                                            const char* text) const
    {
        return Respond(request, status, "text/plain; charset=utf-8", text);
    }

    Session<R>& m_Session;
    std::string m_MergedPath;
    MergetoolOptions m_Options;
    // Declared before the acceptor, the signals and the timers, which are built on it and must be
    // destroyed before it.
    net::io_context m_Io;
    tcp::acceptor m_Acceptor;
    net::signal_set m_Signals;
    net::steady_timer m_Idle;
    net::steady_timer m_Leave;
    std::string m_Token;
    unsigned short m_Port = 0;
    std::string m_Host;
    std::string m_Origin;
    bool m_Leaving = false;
    bool m_Submitted = false;
};

std::string FilesJson(const std::string& base, const std::string& ours, const std::string& theirs,
                      const std::string& merged)
{
    const auto text = [](const std::string& name) {
        std::wstring wide;
        // A name that is no UTF-8 is shown as "?"; it is only for display, and the files are
        // opened by the original names.
        if (!kestrel::FromUtf8(name, wide))
            wide = L"?";
        return JsonString(wide);
    };
    return "{\"base\":" + text(base) + ",\"ours\":" + text(ours) + ",\"theirs\":" + text(theirs) +
           ",\"merged\":" + text(merged) + "}";
}

} // namespace

// The base decides the record type, and the other two documents must read as that same type.
// Errors inside the callback leave through `refused` and `status`, since its return only leads
// back to ReadJsonRecord.
int RunMergetool(const std::string& base, const std::string& ours, const std::string& theirs, const std::string& merged,
                 const MergetoolOptions& options)
{
    std::string baseBytes;
    std::string oursBytes;
    std::string theirsBytes;
    if (!Load(base, baseBytes) || !Load(ours, oursBytes) || !Load(theirs, theirsBytes))
        return kUsage;
    int status = kUsage;
    kestrel::JsonError error;
    // Names the document to blame in the error line. It starts at the base because the callback
    // does not run if that cannot be read, moves to ours or theirs if one of those fails, and is
    // null once all three are read.
    const std::string* refused = &base;
    kestrel::ReadJsonRecord(
        baseBytes,
        [&](const auto& first) {
            using Record = std::remove_const_t<std::remove_reference_t<decltype(first)>>;
            Record second;
            Record third;
            if (!kestrel::ReadJson(oursBytes, second, &error)) {
                refused = &ours;
                return;
            }
            if (!kestrel::ReadJson(theirsBytes, third, &error)) {
                refused = &theirs;
                return;
            }
            refused = nullptr;
            Record result;
            std::vector<kestrel::Conflict> conflicts = kestrel::Merge(first, second, third, result);
            if (conflicts.empty()) {
                std::string document;
                if (!kestrel::WriteJson(result, document, kestrel::JsonLayout::Indented, &error)) {
                    refused = &ours;
                    return;
                }
                status = Save(merged, document) ? kGood : kUsage;
                return;
            }
            // Taken before the conflicts are moved into the session.
            const std::size_t count = conflicts.size();
            Session<Record> session(first, second, third, std::move(conflicts), FilesJson(base, ours, theirs, merged));
            Server<Record> server(session, merged, options);
            const std::string address = server.Address();
            // Printed before the browser is tried, so the address is at hand whatever becomes of
            // that. If it cannot be printed, `status` is still kUsage and the page is not served.
            if (!Print(std::to_string(count) + (count == 1 ? " conflict" : " conflicts") + " to resolve at " + address +
                       "\n"))
                return;
            if (options.open && !OpenInBrowser(address))
                std::fputs("kestrel-json: mergetool: no browser could be started ($BROWSER, xdg-open); open the "
                           "address above\n",
                           stderr);
            // Blocks until the merge is submitted or given up. The session, the server and the
            // records they refer to all live in this callback, so they outlast every handler.
            status = server.Serve() ? kGood : kRefused;
        },
        &error);
    if (refused) {
        std::fputs(ErrorLine(*refused, error).c_str(), stderr);
        return kUsage;
    }
    return status;
}

} // namespace kestrel_json
