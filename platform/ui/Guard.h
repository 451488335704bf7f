#pragma once
// The guard every user-interface handler runs in. Qt's event loop must never see an exception: a
// silent abort ends the user's action quietly, anything else goes to the module's exception handler.

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// Ends the current user action without any message; the guard drops it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override;
};

// Throws ui::Abort.
[[noreturn]] void abort();

using ExceptionHandler = std::function<void(const std::exception&)>;

// Installs the handler that receives every exception a guarded handler lets through (a null
// function restores the default, a plain error message box with the exception's text).
void setExceptionHandler(ExceptionHandler handler);

// Hands an exception to the installed handler. A handler that throws itself falls back to the plain
// error box, so nothing escapes.
void handleException(const std::exception& error) noexcept;

// Runs fn as a unit of work of the database (db::WorkUnit); drops ui::Abort and hands every other exception to the
// exception handler.
void guarded(const std::function<void()>& fn) noexcept;

namespace detail {
template <typename F, typename... Args> void invokeGuarded(F& f, Args&&... args) {
    // A slot may take all the signal's arguments or none of them (clicked(bool) into a plain handler).
    if constexpr (std::is_invocable_v<F&, Args...>)
        guarded([&] { f(std::forward<Args>(args)...); });
    else
        guarded([&] { f(); });
}
} // namespace detail

// Connects a signal to a functor that runs inside the guard.
template <typename Sender, typename Signal, typename Functor>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context, Functor slot) {
    // The declared return type lets Qt's connect ask how many arguments the functor takes without
    // instantiating its body for counts it does not take (a hard error under clang).
    return QObject::connect(sender, signal, context, [slot = std::move(slot)](auto&&... args) mutable -> void {
        detail::invokeGuarded(slot, std::forward<decltype(args)>(args)...);
    });
}

// Connects a signal to a member function of receiver that runs inside the guard.
template <typename Sender, typename Signal, typename Receiver, typename R, typename... MemberArgs>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, Receiver* receiver,
                                       R (Receiver::*method)(MemberArgs...)) {
    // A handler without parameters may take a signal that has some; the guard drops them then.
    if constexpr (sizeof...(MemberArgs) == 0)
        return connectGuarded(sender, signal, receiver, [receiver, method] { (receiver->*method)(); });
    else
        return connectGuarded(sender, signal, receiver, [receiver, method](MemberArgs... args) {
            (receiver->*method)(std::forward<MemberArgs>(args)...);
        });
}

} // namespace ui
