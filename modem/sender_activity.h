#pragma once

// What the SMS window shows the sender doing. Preparing: the pauses before
// an attempt.
enum class SenderActivity { Idle, Preparing, AwaitingModem, PausingBetweenNumbers, AwaitingRetry, Checking,
                            ModemAway, ReadingReports, Calling };
