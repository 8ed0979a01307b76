package com.korvane.vellumet.tools;

import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * A compiled Android XML file held as its string pool plus the untouched
 * bytes around it. All numbers in the format are little-endian.
 *
 * <pre>
 * file:        type 0x0003, header size, file size, then chunks
 * string pool: type 0x0001, header size, chunk size, string count, style count,
 *              flags (0x100 = UTF-8, 0x1 = sorted), strings start, styles start,
 *              string offsets, style offsets, string data (padded to 4), style data
 * </pre>
 */
final class CompiledXml {
    private static final int XML_TYPE = 0x0003;
    private static final int STRING_POOL_TYPE = 0x0001;
    private static final int CHUNK_HEADER_SIZE = 8;
    private static final int POOL_HEADER_SIZE = 28;
    private static final int SORTED_FLAG = 0x1;
    private static final int UTF8_FLAG = 0x100;
    // Largest length each encoding can state in its two-unit length form.
    private static final int MAX_UTF8_LENGTH = 0x7FFF;
    private static final int MAX_UTF16_LENGTH = 0x7FFFFFFF;

    private final byte[] fileHeader;
    private final byte[] poolHeader;
    private final int flags;
    private final int[] styleOffsets;
    private final byte[] styleData;
    private final byte[] afterPool;
    private final List<byte[]> strings;

    private CompiledXml(byte[] fileHeader, byte[] poolHeader, int flags, int[] styleOffsets, byte[] styleData,
            byte[] afterPool, List<byte[]> strings) {
        this.fileHeader = fileHeader;
        this.poolHeader = poolHeader;
        this.flags = flags;
        this.styleOffsets = styleOffsets;
        this.styleData = styleData;
        this.afterPool = afterPool;
        this.strings = strings;
    }

    static CompiledXml read(byte[] data) throws ToolFailure {
        ByteBuffer in = ByteBuffer.wrap(data).order(ByteOrder.LITTLE_ENDIAN);
        if (data.length < CHUNK_HEADER_SIZE + POOL_HEADER_SIZE)
            throw notCompiled("the file is too short");
        int fileHeaderSize = in.getShort(2) & 0xFFFF;
        long fileSize = in.getInt(4) & 0xFFFFFFFFL;
        if ((in.getShort(0) & 0xFFFF) != XML_TYPE || fileHeaderSize < CHUNK_HEADER_SIZE || fileSize != data.length)
            throw notCompiled("the file does not start with a compiled XML header");

        int pool = fileHeaderSize;
        if (pool + POOL_HEADER_SIZE > data.length || (in.getShort(pool) & 0xFFFF) != STRING_POOL_TYPE)
            throw notCompiled("the file has no string pool");
        int poolHeaderSize = in.getShort(pool + 2) & 0xFFFF;
        long poolSize = in.getInt(pool + 4) & 0xFFFFFFFFL;
        long stringCount = in.getInt(pool + 8) & 0xFFFFFFFFL;
        long styleCount = in.getInt(pool + 12) & 0xFFFFFFFFL;
        int flags = in.getInt(pool + 16);
        long stringsStart = in.getInt(pool + 20) & 0xFFFFFFFFL;
        long stylesStart = in.getInt(pool + 24) & 0xFFFFFFFFL;
        long offsetsEnd = poolHeaderSize + 4 * (stringCount + styleCount);
        if (poolHeaderSize < POOL_HEADER_SIZE || pool + poolSize > data.length || offsetsEnd > poolSize
                || (stringCount > 0 && (stringsStart < offsetsEnd || stringsStart > poolSize))
                || (styleCount > 0 && (stylesStart < stringsStart || stylesStart > poolSize)))
            throw notCompiled("the string pool's header is inconsistent");

        boolean utf8 = (flags & UTF8_FLAG) != 0;
        long stringsEnd = styleCount > 0 ? stylesStart : poolSize;
        List<byte[]> strings = new ArrayList<>((int) stringCount);
        for (int i = 0; i < stringCount; i++) {
            long offset = in.getInt(pool + poolHeaderSize + 4 * i) & 0xFFFFFFFFL;
            int start = (int) (pool + stringsStart + offset);
            if (stringsStart + offset >= stringsEnd)
                throw notCompiled("string " + i + " lies outside the string pool");
            int length = utf8 ? utf8StringSize(in, start) : utf16StringSize(in, start);
            if (length < 0 || stringsStart + offset + length > stringsEnd)
                throw notCompiled("string " + i + " runs past the string pool");
            byte[] raw = new byte[length];
            System.arraycopy(data, start, raw, 0, length);
            strings.add(raw);
        }

        int[] styleOffsets = new int[(int) styleCount];
        for (int i = 0; i < styleCount; i++)
            styleOffsets[i] = in.getInt(pool + poolHeaderSize + 4 * (int) (stringCount + i));
        byte[] styleData = new byte[0];
        if (styleCount > 0)
            styleData = slice(data, (int) (pool + stylesStart), (int) (pool + poolSize));

        return new CompiledXml(slice(data, 0, fileHeaderSize), slice(data, pool, pool + poolHeaderSize), flags,
                styleOffsets, styleData, slice(data, (int) (pool + poolSize), data.length), strings);
    }

    int stringCount() {
        return strings.size();
    }

    void replaceString(int index, String text) throws ToolFailure {
        if (index < 0 || index >= strings.size())
            throw new ToolFailure("the string index " + index + " is outside the manifest's string pool (0 to "
                    + (strings.size() - 1) + ")");
        strings.set(index, (flags & UTF8_FLAG) != 0 ? encodeUtf8(text) : encodeUtf16(text));
    }

    byte[] toBytes() {
        ByteArrayOutputStream stringData = new ByteArrayOutputStream();
        int[] offsets = new int[strings.size()];
        for (int i = 0; i < strings.size(); i++) {
            offsets[i] = stringData.size();
            stringData.writeBytes(strings.get(i));
        }
        while (stringData.size() % 4 != 0)
            stringData.write(0);

        int headerSize = poolHeader.length;
        int stringsStart = headerSize + 4 * (strings.size() + styleOffsets.length);
        int stylesStart = styleOffsets.length > 0 ? stringsStart + stringData.size() : 0;
        int poolSize = stringsStart + stringData.size() + styleData.length;

        ByteBuffer pool = ByteBuffer.allocate(poolSize).order(ByteOrder.LITTLE_ENDIAN);
        pool.put(poolHeader);
        pool.putInt(4, poolSize);
        pool.putInt(8, strings.size());
        pool.putInt(12, styleOffsets.length);
        // The replaced strings no longer keep any sort order the pool had.
        pool.putInt(16, flags & ~SORTED_FLAG);
        pool.putInt(20, stringsStart);
        pool.putInt(24, stylesStart);
        pool.position(headerSize);
        for (int offset : offsets)
            pool.putInt(offset);
        for (int offset : styleOffsets)
            pool.putInt(offset);
        pool.put(stringData.toByteArray());
        pool.put(styleData);

        int fileSize = fileHeader.length + poolSize + afterPool.length;
        ByteBuffer file = ByteBuffer.allocate(fileSize).order(ByteOrder.LITTLE_ENDIAN);
        file.put(fileHeader);
        file.putInt(4, fileSize);
        file.put(pool.array());
        file.put(afterPool);
        return file.array();
    }

    private static ToolFailure notCompiled(String why) {
        return new ToolFailure("not a compiled manifest: " + why);
    }

    private static byte[] slice(byte[] data, int from, int to) {
        byte[] part = new byte[to - from];
        System.arraycopy(data, from, part, 0, part.length);
        return part;
    }

    /**
     * Bytes of a UTF-8 pool string: its length in UTF-16 units, its length in
     * bytes (each one byte, or two when the first has its top bit set), the
     * bytes and a terminating zero; -1 when cut off.
     */
    private static int utf8StringSize(ByteBuffer in, int start) {
        int position = start;
        int byteLength = 0;
        for (int field = 0; field < 2; field++) {
            if (position >= in.limit())
                return -1;
            int first = in.get(position++) & 0xFF;
            int value = first;
            if ((first & 0x80) != 0) {
                if (position >= in.limit())
                    return -1;
                value = ((first & 0x7F) << 8) | (in.get(position++) & 0xFF);
            }
            byteLength = value;
        }
        return position - start + byteLength + 1;
    }

    /** Bytes of a UTF-16 pool string: its length, the units and a terminating zero unit; -1 when cut off. */
    private static int utf16StringSize(ByteBuffer in, int start) {
        if (start + 2 > in.limit())
            return -1;
        long units = in.getShort(start) & 0xFFFF;
        int header = 2;
        if ((units & 0x8000) != 0) {
            if (start + 4 > in.limit())
                return -1;
            units = ((units & 0x7FFF) << 16) | (in.getShort(start + 2) & 0xFFFF);
            header = 4;
        }
        long size = header + 2 * units + 2;
        return size > Integer.MAX_VALUE ? -1 : (int) size;
    }

    private static byte[] encodeUtf8(String text) throws ToolFailure {
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        if (text.length() > MAX_UTF8_LENGTH || bytes.length > MAX_UTF8_LENGTH)
            throw new ToolFailure("the text is too long for the manifest: " + text);
        ByteArrayOutputStream out = new ByteArrayOutputStream(bytes.length + 5);
        writeUtf8Length(out, text.length());
        writeUtf8Length(out, bytes.length);
        out.writeBytes(bytes);
        out.write(0);
        return out.toByteArray();
    }

    private static void writeUtf8Length(ByteArrayOutputStream out, int length) {
        if (length > 0x7F)
            out.write(0x80 | (length >> 8));
        out.write(length & 0xFF);
    }

    private static byte[] encodeUtf16(String text) throws ToolFailure {
        int units = text.length();
        if (units > MAX_UTF16_LENGTH)
            throw new ToolFailure("the text is too long for the manifest");
        ByteBuffer out = ByteBuffer.allocate((units > 0x7FFF ? 4 : 2) + 2 * units + 2).order(ByteOrder.LITTLE_ENDIAN);
        if (units > 0x7FFF) {
            out.putShort((short) (0x8000 | (units >> 16)));
            out.putShort((short) (units & 0xFFFF));
        } else {
            out.putShort((short) units);
        }
        for (int i = 0; i < units; i++)
            out.putChar(text.charAt(i));
        out.putShort((short) 0);
        return out.array();
    }
}
