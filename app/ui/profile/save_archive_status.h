#pragma once

namespace scanvo {

// The history setting in the encrypted store under "SaveToHistory": absent and every text but
// "false" count as on.
bool GetSaveArchiveStatus();
// Writes "true" or "false"; gives whether the value reached the store.
bool SetSaveArchiveStatus(bool on);

} // namespace scanvo
