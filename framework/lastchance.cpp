// The last-chance handler for a main window that cannot be made.
#include "application.h"
#include "application_p.h"
#include "messagebox_p.h"

#include <QFileInfo>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
// Switches on demangled() and the direct look at the current exception's type in className().
#define TESK_HAVE_CXXABI 1
#endif

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define TESK_HAVE_DLADDR 1
#endif

namespace framework {

namespace {

// The class name without its namespaces: "framework::Error" gives "Error".
QString unqualified(const QString& name) {
    // Depth counts open angle brackets, so a "::" inside template arguments is passed over:
    // "a::B<c::D>" gives "B<c::D>". At depth 0 the last "::" wins.
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == u'<') ++depth;
        if (c == u'>') --depth;
        if (depth == 0 && c == u':' && i + 1 < name.size() && name.at(i + 1) == u':') start = i + 2;
    }
    return name.mid(start);
}

QString demangled(const char* name) {
#ifdef TESK_HAVE_CXXABI
    int status = 0;
    // The demangler allocates its result with malloc, so std::free must release it. When it fails,
    // the raw name is used further down.
    const std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                       std::free);
    if (status == 0 && plain) return QString::fromUtf8(plain.get());
#endif
    QString text = QString::fromUtf8(name);
    // Where type names read "class Foo", the keyword must go here: unqualified() cuts only at "::"
    // and would leave it standing.
    for (const char* prefix : {"class ", "struct "})
        if (text.startsWith(QLatin1String(prefix))) text = text.mid(qsizetype(qstrlen(prefix)));
    return text;
}

// The type can be learnt only while the exception is being handled, hence the rethrow. A null
// pointer must not be rethrown, so it is answered first.
QString className(std::exception_ptr error) {
    if (!error) return QStringLiteral("Exception");
    try {
        std::rethrow_exception(error);
    } catch (...) {
#ifdef TESK_HAVE_CXXABI
        if (const std::type_info* type = abi::__cxa_current_exception_type())
            return unqualified(demangled(type->name()));
#else
        try {
            throw;
        } catch (const std::exception& e) {
            return unqualified(demangled(typeid(e).name()));
        } catch (...) {
        }
#endif
    }
    return QStringLiteral("Exception");
}

// Only framework::Error knows its origin. The null given for other errors makes placeOf() answer
// with the executable at offset 0.
const void* originOf(std::exception_ptr error) {
    if (!error) return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.origin();
    } catch (...) {
    }
    return nullptr;
}

struct Place {
    QString module;       // file name of the executable or library, without folder
    quintptr offset = 0;  // from the start of that file's image in memory
};

// Where address lies: in which loaded file, and how far into it. Without an address, or when
// the system cannot tell, the executable at offset 0.
Place placeOf(const void* address) {
    Place place{QFileInfo(QCoreApplication::applicationFilePath()).fileName(), 0};
    if (!address) return place;
#if defined(Q_OS_WIN)
    HMODULE module = nullptr;
    // With the reference count unchanged, the module needs no release afterwards. Its handle is
    // also its load address, which the offset below is counted from.
    if (GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module)) {
        wchar_t path[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
        if (length > 0) place.module = QFileInfo(QString::fromWCharArray(path, int(length))).fileName();
        place.offset = reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(module);
    }
#elif defined(TESK_HAVE_DLADDR)
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fbase) {
        const QString file =
            QFileInfo(QString::fromLocal8Bit(info.dli_fname ? info.dli_fname : "")).fileName();
        // Without a file name from the system, the executable's name stays.
        if (!file.isEmpty()) place.module = file;
        place.offset = reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(info.dli_fbase);
    }
#endif
    return place;
}

}  // namespace

QString detail::applicationErrorText(std::exception_ptr error) {
    const Place place = placeOf(originOf(error));
    const QString message = detail::errorMessage(error);
    const QString stop = !message.isEmpty() && !message.endsWith(u'.') ? QStringLiteral(".") : QString();
    // Keeps the low 32 bits as eight upper-case hex digits: offset 0x1a2b gives "00001A2B".
    const QString offset =
        QStringLiteral("%1").arg(place.offset & 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper();
    // All five texts go in by one arg() call, so a "%1" inside the message is not taken for a
    // placeholder.
    return QStringLiteral("Exception %1 in module %2 at %3.\r\n%4%5\r\n")
        .arg(className(error), place.module, offset, message, stop);
}

int showApplicationError(std::exception_ptr error) {
    detail::showErrorBox(QStringLiteral("Application Error"), detail::applicationErrorText(error), nullptr);
    return 1;
}

}  // namespace framework
