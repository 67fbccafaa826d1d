#pragma once

#include <QString>

namespace testkit {

class WebHost;

// Serves the sample web files below `folder` (testkit/data/web) by their
// path relative to it ("/battle/2010/xml/advertise.xml",
// "/battle/user/register.php"); "{webhost}" in a file becomes the host's own
// "127.0.0.1:<port>", so the pages they name are the stand-in's. Call after
// the host listens. The advertisement list and its pages come with them
// (SampleAds), and the online and activity files are made at each request
// (WebLogFiles), and the platform's pages (PlatformPages) whose links to
// another origin go to `otherHost` ("127.0.0.1:<port>" of a second host;
// none: a port where nothing listens). False when the folder has no file.
bool ServeSampleWeb(WebHost& host, const QString& folder, const QString& otherHost = QString());

}  // namespace testkit
