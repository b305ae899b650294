#include "core/gateway/cancel_token.h"

namespace scanvo {

CancelToken::CancelToken()
    : m_state(std::make_shared<CancelTokenState>()) {}

void CancelToken::cancel(const QString& reason) {
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    m_state->reason = reason;
    emit m_state->cancelRequested();
}

} // namespace scanvo
