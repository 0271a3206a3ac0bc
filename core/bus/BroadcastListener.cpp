/*
 * Passes posts and deletions on to the functions given at construction, either of which may be
 * empty.
 */
#include "core/bus/BroadcastListener.h"

BroadcastListener::~BroadcastListener() = default;

FunctionListener::FunctionListener(Receive receive, ReceiveDelete receiveDelete, bool isSessionList)
    : m_receive(std::move(receive)), m_receiveDelete(std::move(receiveDelete)), m_isSessionList(isSessionList) {}

bool FunctionListener::ReceiveBC(const QVariant& value) {
    // Calling an empty std::function throws, so a missing one answers that the post was not taken
    // up.
    return m_receive ? m_receive(value) : false;
}

void FunctionListener::ReceiveBCDelete(const QVariant& value) {
    if (m_receiveDelete)
        m_receiveDelete(value);
}
