#pragma once

namespace scanvo {

class SecureStorage;

// The history setting in the encrypted store under "SaveToHistory": absent and every text but
// "false" count as on. While the store cannot be read it is off, as conversions are then kept
// nowhere.
bool GetSaveArchiveStatus(SecureStorage& secure);
// Writes "true" or "false"; gives whether the value reached the store.
bool SetSaveArchiveStatus(SecureStorage& secure, bool on);

} // namespace scanvo
