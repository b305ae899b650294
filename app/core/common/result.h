#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace scanvo {

// The outcome of an operation that can fail: a value, or an error (by default a message).
// Failures travel to callers this way instead of as exceptions.
template <typename T, typename E = QString>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    // By value, so that `for (x : f().value())` iterates over a value that outlives the Result.
    T value() && { return std::get<0>(std::move(m_state)); }
    const E& error() const { return std::get<1>(m_state); }

private:
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> i, V&& v)
        : m_state(i, std::forward<V>(v)) {}
    std::variant<T, E> m_state;
};

// A success without a value.
struct Done {};

template <typename E = QString>
using Status = Result<Done, E>;

inline Status<> succeeded() {
    return Status<>::success(Done{});
}
inline Status<> failed(QString message) {
    return Status<>::failure(std::move(message));
}

} // namespace scanvo
