// The plain reader: no banner strip. The advertising template ships its own
// copy of this file with the flag set (see README.md).
window.VellumetAds = { enabled: false };
