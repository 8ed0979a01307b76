// The advertising reader: keeps a banner strip below the pages for the
// publisher id that "images.xml" carries.
window.VellumetAds = { enabled: true };
