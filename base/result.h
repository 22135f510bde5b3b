#pragma once

#include <string>
#include <utility>
#include <variant>

namespace veltar {

// Why something failed, in the failing library's own terms ("cannot be
// written: No space left on device"); the caller adds where ("run.csv: ...").
struct Error
{
    std::string message;
};

// A failure to return from a function whose result is a Result<T>.
inline Error Fail(std::string message)
{
    return Error {std::move(message)};
}

// The value a function made, or the reason it could not make one.
//
//     Result<Table> table = ReadTable(path);
//     if (!table)
//         return Fail(path.string() + ": " + table.Message());
//     Use(*table);
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : state_(std::in_place_index<0>, std::move(value))
    { }
    Result(Error error)
        : state_(std::in_place_index<1>, std::move(error))
    { }

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // The value; only when Ok().
    T &Value() & { return std::get<0>(state_); }
    const T &Value() const & { return std::get<0>(state_); }
    T &&Value() && { return std::get<0>(std::move(state_)); }
    T &operator*() & { return Value(); }
    const T &operator*() const & { return Value(); }
    T *operator->() { return &Value(); }
    const T *operator->() const { return &Value(); }

    // The reason; only when !Ok().
    const std::string &Message() const { return std::get<1>(state_).message; }
    // The failure, to hand on unchanged or with context added.
    Error TakeError() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, Error> state_;
};

// Success carries no value: Result<void> is either done or the reason.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error)
        : failed_(true)
        , message_(std::move(error.message))
    { }

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const std::string &Message() const { return message_; }
    Error TakeError() && { return Error {std::move(message_)}; }

private:
    bool failed_ = false;
    std::string message_;
};

} // namespace veltar
