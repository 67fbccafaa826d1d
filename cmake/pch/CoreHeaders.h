#pragma once
// The Qt and standard headers most of our sources include, precompiled once
// for the sanitizer build (see cmake/KorvathPrecompiledHeaders.cmake).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
