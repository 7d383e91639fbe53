// Collections with the stored forms of program files: object lists and
// vectors, byte, word and point sequences, and maps from UINT written in the
// class library's hash order.
#pragma once

#include "archive.h"
#include "geometry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <type_traits>
#include <vector>

// ------------------------------------------------------------------ lists

// A doubly linked list of pointers; POSITION is a node.
template <class T>
class CPtrListT {
    struct Node {
        Node* next;
        Node* prev;
        T data;
    };

public:
    CPtrListT() = default;
    ~CPtrListT() { RemoveAll(); }
    CPtrListT(const CPtrListT&) = delete;
    CPtrListT& operator=(const CPtrListT&) = delete;

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }
    // Counts every change of the list's members or their order (not writes
    // through the references it hands out), so that an index of it can tell
    // whether it is still in step.
    unsigned long long GetChangeCount() const { return m_changes; }

    T& GetHead() { return m_head->data; }
    T GetHead() const { return m_head->data; }
    T& GetTail() { return m_tail->data; }
    T GetTail() const { return m_tail->data; }

    T RemoveHead()
    {
        Node* n = m_head;
        T d = n->data;
        Unlink(n);
        return d;
    }
    T RemoveTail()
    {
        Node* n = m_tail;
        T d = n->data;
        Unlink(n);
        return d;
    }
    POSITION AddHead(T v)
    {
        Node* n = new Node{m_head, nullptr, v};
        if (m_head)
            m_head->prev = n;
        else
            m_tail = n;
        m_head = n;
        ++m_count;
        ++m_changes;
        return n;
    }
    POSITION AddTail(T v)
    {
        Node* n = new Node{nullptr, m_tail, v};
        if (m_tail)
            m_tail->next = n;
        else
            m_head = n;
        m_tail = n;
        ++m_count;
        ++m_changes;
        return n;
    }
    void AddTail(const CPtrListT* other)
    {
        for (Node* n = other->m_head; n; n = n->next)
            AddTail(n->data);
    }
    void AddHead(const CPtrListT* other)
    {
        for (Node* n = other->m_tail; n; n = n->prev)
            AddHead(n->data);
    }
    void RemoveAll()
    {
        Node* n = m_head;
        while (n) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
        ++m_changes;
    }

    POSITION GetHeadPosition() const { return m_head; }
    POSITION GetTailPosition() const { return m_tail; }
    T& GetNext(POSITION& pos)
    {
        Node* n = static_cast<Node*>(pos);
        pos = n->next;
        return n->data;
    }
    T GetNext(POSITION& pos) const
    {
        Node* n = static_cast<Node*>(pos);
        pos = n->next;
        return n->data;
    }
    T& GetPrev(POSITION& pos)
    {
        Node* n = static_cast<Node*>(pos);
        pos = n->prev;
        return n->data;
    }
    T GetPrev(POSITION& pos) const
    {
        Node* n = static_cast<Node*>(pos);
        pos = n->prev;
        return n->data;
    }
    T& GetAt(POSITION pos) { return static_cast<Node*>(pos)->data; }
    T GetAt(POSITION pos) const { return static_cast<Node*>(pos)->data; }
    void SetAt(POSITION pos, T v)
    {
        static_cast<Node*>(pos)->data = v;
        ++m_changes;
    }
    void RemoveAt(POSITION pos) { Unlink(static_cast<Node*>(pos)); }
    POSITION InsertBefore(POSITION pos, T v)
    {
        if (!pos)
            return AddHead(v);
        Node* at = static_cast<Node*>(pos);
        Node* n = new Node{at, at->prev, v};
        if (at->prev)
            at->prev->next = n;
        else
            m_head = n;
        at->prev = n;
        ++m_count;
        ++m_changes;
        return n;
    }
    POSITION InsertAfter(POSITION pos, T v)
    {
        if (!pos)
            return AddTail(v);
        Node* at = static_cast<Node*>(pos);
        Node* n = new Node{at->next, at, v};
        if (at->next)
            at->next->prev = n;
        else
            m_tail = n;
        at->next = n;
        ++m_count;
        ++m_changes;
        return n;
    }
    POSITION Find(T v, POSITION after = nullptr) const
    {
        for (Node* n = after ? static_cast<Node*>(after)->next : m_head; n; n = n->next)
            if (n->data == v)
                return n;
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* n = m_head;
        while (index--)
            n = n->next;
        return n;
    }
    // Removes the first occurrence; FALSE when absent.
    BOOL Remove(T v)
    {
        POSITION p = Find(v);
        if (!p)
            return FALSE;
        RemoveAt(p);
        return TRUE;
    }

    // Range-for over the elements.
    class iterator {
    public:
        explicit iterator(Node* n) : m_n(n) {}
        T& operator*() const { return m_n->data; }
        iterator& operator++()
        {
            m_n = m_n->next;
            return *this;
        }
        bool operator!=(const iterator& o) const { return m_n != o.m_n; }
        bool operator==(const iterator& o) const { return m_n == o.m_n; }

    private:
        Node* m_n;
    };
    iterator begin() const { return iterator(m_head); }
    iterator end() const { return iterator(nullptr); }

private:
    void Unlink(Node* n)
    {
        if (n->prev)
            n->prev->next = n->next;
        else
            m_head = n->next;
        if (n->next)
            n->next->prev = n->prev;
        else
            m_tail = n->prev;
        delete n;
        --m_count;
        ++m_changes;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
    unsigned long long m_changes = 0;
};

using CPtrList = CPtrListT<void*>;

// Which list was walked last, and its change count then.
struct CListWalkStamp {
    const void* list = nullptr;
    unsigned long long changes = 0;
};

// Calls fn(index, item) for the list's items in order. While the list has
// not changed since the stamp was taken, and the caller kept its items
// (kept(i) for i below keptCount), they are read from there: walking the
// list's scattered nodes costs a cache miss an item on a large list.
template <class T, class Kept, class Fn>
void ForEachListItem(const CPtrListT<T>& list, CListWalkStamp* stamp, size_t keptCount, Kept kept, Fn fn)
{
    const auto count = static_cast<size_t>(list.GetCount());
    if (stamp->list == &list && stamp->changes == list.GetChangeCount() && count > 0 && keptCount == count &&
        kept(0) == list.GetHead() && kept(count - 1) == list.GetTail()) {
        for (size_t i = 0; i < count; ++i)
            fn(i, kept(i));
        return;
    }
    size_t i = 0;
    for (T item : list)
        fn(i++, item);
    *stamp = {&list, list.GetChangeCount()};
}

// A list of objects; stored as a count and the objects with their tags.
class CObList : public CObject, public CPtrListT<CObject*> {
    DECLARE_DYNAMIC(CObList)
public:
    void Serialize(CArchive& ar) override;
};

template <class BASE, class TYPE>
class CTypedPtrList : public BASE {
public:
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE::RemoveTail()); }
    TYPE& GetNext(POSITION& pos) { return reinterpret_cast<TYPE&>(BASE::GetNext(pos)); }
    TYPE GetNext(POSITION& pos) const { return static_cast<TYPE>(BASE::GetNext(pos)); }
    TYPE& GetPrev(POSITION& pos) { return reinterpret_cast<TYPE&>(BASE::GetPrev(pos)); }
    TYPE GetPrev(POSITION& pos) const { return static_cast<TYPE>(BASE::GetPrev(pos)); }
    TYPE& GetAt(POSITION pos) { return reinterpret_cast<TYPE&>(BASE::GetAt(pos)); }
    TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(BASE::GetAt(pos)); }

    class iterator {
    public:
        explicit iterator(typename BASE::iterator it) : m_it(it) {}
        TYPE operator*() const { return static_cast<TYPE>(*m_it); }
        iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const iterator& o) const { return m_it != o.m_it; }
        bool operator==(const iterator& o) const { return m_it == o.m_it; }

    private:
        typename BASE::iterator m_it;
    };
    iterator begin() const { return iterator(BASE::begin()); }
    iterator end() const { return iterator(BASE::end()); }
};

// ------------------------------------------------------------------ arrays

// The element operations of every array: a vector with the class library's
// index API. New elements are value-initialised (null, zero, empty).
template <class T>
class CVectorArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_v.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_v.empty(); }
    void SetSize(INT_PTR n) { m_v.resize(static_cast<size_t>(std::max<INT_PTR>(n, 0))); }
    const T& GetAt(INT_PTR i) const { return m_v.at(static_cast<size_t>(i)); }
    void SetAt(INT_PTR i, const T& v) { m_v.at(static_cast<size_t>(i)) = v; }
    T& ElementAt(INT_PTR i) { return m_v.at(static_cast<size_t>(i)); }
    T& operator[](INT_PTR i) { return m_v.at(static_cast<size_t>(i)); }
    const T& operator[](INT_PTR i) const { return m_v.at(static_cast<size_t>(i)); }
    void SetAtGrow(INT_PTR i, const T& v)
    {
        if (i >= GetSize())
            SetSize(i + 1);
        SetAt(i, v);
    }
    INT_PTR Add(const T& v)
    {
        m_v.push_back(v);
        return GetSize() - 1;
    }
    void InsertAt(INT_PTR i, const T& v, INT_PTR count = 1)
    {
        i = std::clamp<INT_PTR>(i, 0, GetSize());
        m_v.insert(m_v.begin() + i, static_cast<size_t>(std::max<INT_PTR>(count, 0)), v);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        if (i < 0 || i >= GetSize())
            return;
        count = std::min(count, GetSize() - i);
        m_v.erase(m_v.begin() + i, m_v.begin() + i + count);
    }
    void RemoveAll() { m_v.clear(); }
    auto begin() { return m_v.begin(); }
    auto end() { return m_v.end(); }
    auto begin() const { return m_v.begin(); }
    auto end() const { return m_v.end(); }

protected:
    std::vector<T> m_v;
};

using CPtrArray = CVectorArray<void*>;

// A vector of objects; stored as a count and each element (null allowed).
class CObArray : public CObject, public CVectorArray<CObject*> {
    DECLARE_DYNAMIC(CObArray)
public:
    void Serialize(CArchive& ar) override;
};

template <class BASE, class TYPE>
class CTypedPtrArray : public BASE {
public:
    TYPE GetAt(INT_PTR i) const { return static_cast<TYPE>(BASE::GetAt(i)); }
    TYPE& ElementAt(INT_PTR i) { return reinterpret_cast<TYPE&>(BASE::ElementAt(i)); }
    TYPE& operator[](INT_PTR i) { return reinterpret_cast<TYPE&>(BASE::ElementAt(i)); }
    TYPE operator[](INT_PTR i) const { return static_cast<TYPE>(BASE::GetAt(i)); }
};

// A vector of plain values, stored as a count and the raw bytes of the
// elements. ARG is kept for the class library's spelling (CArray<BYTE, BYTE>).
template <class T, class ARG = const T&>
class CArray : public CObject, public CVectorArray<T> {
    static_assert(std::is_trivially_copyable_v<T>, "stored elements are raw bytes");
    static_assert(std::endian::native == std::endian::little, "stored elements are little-endian");
    using CVectorArray<T>::m_v;

public:
    const T* GetData() const { return m_v.data(); }
    T* GetData() { return m_v.data(); }
    void Copy(const CArray& o) { m_v = o.m_v; }
    void Append(const CArray& o) { m_v.insert(m_v.end(), o.m_v.begin(), o.m_v.end()); }
    std::vector<T>& Vector() { return m_v; }
    const std::vector<T>& Vector() const { return m_v; }

    // Elements go as the host holds them, which is the stored little-endian
    // form (checked above).
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(m_v.size());
            for (const T& e : m_v)
                ar.Write(&e, sizeof(T));
        } else {
            const ULONGLONG n = ar.ReadCount();
            ar.CheckCount(n, sizeof(T));
            m_v.assign(static_cast<size_t>(n), T{});
            for (T& e : m_v)
                ar.EnsureRead(&e, sizeof(T));
        }
    }
};

using CByteArray = CArray<BYTE, BYTE>;
using CWordArray = CArray<WORD, WORD>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CPointArray = CArray<CPoint, CPoint>;

// Texts; stored as a count and each text.
class CStringArray : public CObject, public CVectorArray<CString> {
    DECLARE_DYNAMIC(CStringArray)
public:
    void Serialize(CArchive& ar) override;
};

// ------------------------------------------------------------------ maps

// A map from UINT keyed in the class library's hash order: 17 buckets,
// bucket = (key >> 4) % 17, newest entry first in each bucket. Iteration and
// the stored form follow that order, so files come out byte-identical.
template <class V>
class CUIntHashMap {
public:
    static constexpr UINT kBuckets = 17;

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    BOOL Lookup(UINT key, V& out) const
    {
        if (const V* v = Find(key)) {
            out = *v;
            return TRUE;
        }
        return FALSE;
    }
    const V* Find(UINT key) const
    {
        for (const auto& e : m_buckets[Bucket(key)])
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    V* Find(UINT key) { return const_cast<V*>(static_cast<const CUIntHashMap*>(this)->Find(key)); }
    // An existing key keeps its place; a new one goes to the front of its bucket.
    V& operator[](UINT key)
    {
        if (V* v = Find(key))
            return *v;
        auto& b = m_buckets[Bucket(key)];
        b.insert(b.begin(), {key, V{}});
        ++m_count;
        return b.front().second;
    }
    void SetAt(UINT key, const V& v) { (*this)[key] = v; }
    // Loading: entries arrive in stored order, so a new key goes to the back of
    // its bucket and the map writes back exactly as it was read.
    void SetAtLoaded(UINT key, const V& v)
    {
        if (V* e = Find(key)) {
            *e = v;
            return;
        }
        m_buckets[Bucket(key)].push_back({key, v});
        ++m_count;
    }
    BOOL RemoveKey(UINT key)
    {
        auto& b = m_buckets[Bucket(key)];
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it->first == key) {
                b.erase(it);
                --m_count;
                return TRUE;
            }
        return FALSE;
    }
    void RemoveAll()
    {
        for (auto& b : m_buckets)
            b.clear();
        m_count = 0;
    }
    // Visits entries in stored order.
    template <class F>
    void ForEach(F&& f) const
    {
        for (const auto& b : m_buckets)
            for (const auto& e : b)
                f(e.first, e.second);
    }

protected:
    static UINT Bucket(UINT key) { return (key >> 4) % kBuckets; }

    std::array<std::vector<std::pair<UINT, V>>, kBuckets> m_buckets;
    INT_PTR m_count = 0;
};

// UINT to text; stored as a count, then key and text per entry.
class CMapUIntToString : public CObject, public CUIntHashMap<CString> {
    DECLARE_DYNAMIC(CMapUIntToString)
public:
    void Serialize(CArchive& ar) override;
};

// UINT to a fixed-size record stored as raw bytes (20 bytes in program files).
template <class R>
class CMapUIntToRecord : public CObject, public CUIntHashMap<R> {
    static_assert(std::is_trivially_copyable_v<R>, "records are stored as raw bytes");

public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<ULONGLONG>(this->m_count));
            this->ForEach([&](UINT k, const R& r) {
                ar << k;
                ar.Write(&r, sizeof(R));
            });
        } else {
            const ULONGLONG n = ar.ReadCount();
            ar.CheckCount(n, 4 + sizeof(R));
            for (ULONGLONG i = 0; i < n; ++i) {
                UINT k;
                R r;
                ar >> k;
                ar.EnsureRead(&r, sizeof(R));
                this->SetAtLoaded(k, r);
            }
        }
    }
};
