#pragma once

#include "platform/font_system.h"

#include <QMap>

#include <vector>

namespace glyphor::test {

// A font table whose screen font list the test sets. Resource files are
// made by the real implementation when one is given, else only recorded.
class FakeFontSystem : public FontSystem
{
public:
    explicit FakeFontSystem(FontSystem *real = nullptr) : m_real(real) {}

    bool CreateScalableFontResource(int hidden, const QString &resourcePath, const QString &fontPath,
                                    const QString &currentPath) override
    {
        created.push_back(resourcePath);
        return m_real ? m_real->CreateScalableFontResource(hidden, resourcePath, fontPath, currentPath)
                      : false;
    }
    int AddFontResource(const QString &resourcePath) override
    {
        // The count is raised before the real call, so an addition the real system rejects is
        // still counted as outstanding.
        ++added[resourcePath];
        return m_real ? m_real->AddFontResource(resourcePath) : 1;
    }
    bool RemoveFontResource(const QString &resourcePath) override
    {
        // A removal with no outstanding addition returns false and never reaches the real system.
        // value() gives 0 for an unknown path.
        if (added.value(resourcePath) <= 0)
            return false;
        // The key is dropped when it reaches zero, so added holds only outstanding resources. For
        // example, two additions and two removals of one path leave it absent.
        if (--added[resourcePath] == 0)
            added.remove(resourcePath);
        return m_real ? m_real->RemoveFontResource(resourcePath) : true;
    }
    void ReleaseRemovedFonts() override
    {
        ++releases;
        if (m_real)
            m_real->ReleaseRemovedFonts();
    }
    void DropCachedFontEngines() override
    {
        ++engineDrops;
        if (m_real)
            m_real->DropCachedFontEngines();
    }
    QString FaceFamily(const QString &resourcePath) override
    {
        // Without a real system no family can be read, so the empty string stands for an unknown
        // face.
        return m_real ? m_real->FaceFamily(resourcePath) : QString();
    }
    void BroadcastFontChange() override
    {
        ++broadcasts;
        if (m_real)
            m_real->BroadcastFontChange();
    }
    // Never forwarded: the test alone decides the screen font list.
    QStringList ScreenFonts() override { return screenFonts; }
    QString SelectableFamily(const QString &family) override
    {
        return m_real ? m_real->SelectableFamily(family) : family;
    }
    QString ResolveFamily(const QString &family) override
    {
        return m_real ? m_real->ResolveFamily(family) : family;
    }

    QStringList screenFonts;
    std::vector<QString> created;
    QMap<QString, int> added; // resource path -> additions not yet removed
    int broadcasts = 0;
    int releases = 0;
    int engineDrops = 0;

private:
    FontSystem *m_real = nullptr;
};

} // namespace glyphor::test
