// Draws the template's default pictures and makes its page-turn sound, so the
// repository holds no binary files.
// Usage: java TemplateArt.java <res folder>   (writes drawable/ and raw/ below it)
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.GradientPaint;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.Path2D;
import java.awt.geom.RoundRectangle2D;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.util.Random;
import javax.imageio.ImageIO;

public class TemplateArt {
    private static final Color DEEP = new Color(0x1f, 0x3a, 0x5f);
    private static final Color LIGHT = new Color(0x6a, 0x9f, 0xd4);
    private static final Color PAPER = new Color(0xf7, 0xf4, 0xec);

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: java TemplateArt.java <res folder>");
            System.exit(2);
        }
        System.setProperty("java.awt.headless", "true");
        File drawable = new File(args[0], "drawable");
        File raw = new File(args[0], "raw");
        drawable.mkdirs();
        raw.mkdirs();
        write(drawIcon(144), new File(drawable, "icon.png"));
        write(drawLoading(320, 480), new File(drawable, "load.png"));
        write(drawThumbnail(80, 100), new File(drawable, "thumbnail.png"));
        Files.write(new File(raw, "flip.wav").toPath(), makeFlipSound(22050, 0.18));
    }

    private static void write(BufferedImage image, File file) throws Exception {
        if (!ImageIO.write(image, "png", file)) {
            throw new IllegalStateException("cannot write " + file);
        }
    }

    private static Graphics2D begin(BufferedImage image) {
        Graphics2D g = image.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        return g;
    }

    // An open book seen from above, centred on (cx, cy), w wide.
    private static void drawBook(Graphics2D g, double cx, double cy, double w) {
        double h = w * 0.62;
        double dip = w * 0.06;
        for (int side = -1; side <= 1; side += 2) {
            Path2D page = new Path2D.Double();
            page.moveTo(cx, cy - h / 2 + dip);
            page.curveTo(cx + side * w * 0.18, cy - h / 2 - dip, cx + side * w * 0.36, cy - h / 2 - dip,
                         cx + side * w / 2, cy - h / 2);
            page.lineTo(cx + side * w / 2, cy + h / 2);
            page.curveTo(cx + side * w * 0.36, cy + h / 2 - dip, cx + side * w * 0.18, cy + h / 2 - dip,
                         cx, cy + h / 2 + dip * 0.5);
            page.closePath();
            g.setColor(PAPER);
            g.fill(page);
            g.setColor(DEEP);
            g.setStroke(new BasicStroke((float) (w * 0.025)));
            g.draw(page);
            g.setStroke(new BasicStroke((float) (w * 0.018)));
            for (int line = 1; line <= 4; line++) {
                double y = cy - h / 2 + h * line / 5.5;
                g.drawLine((int) (cx + side * w * 0.09), (int) y, (int) (cx + side * w * 0.40), (int) y);
            }
        }
    }

    private static BufferedImage drawIcon(int size) {
        BufferedImage image = new BufferedImage(size, size, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = begin(image);
        g.setPaint(new GradientPaint(0, 0, LIGHT, 0, size, DEEP));
        g.fill(new RoundRectangle2D.Double(size * 0.04, size * 0.04, size * 0.92, size * 0.92,
                                           size * 0.22, size * 0.22));
        drawBook(g, size / 2.0, size / 2.0, size * 0.7);
        g.dispose();
        return image;
    }

    private static BufferedImage drawLoading(int width, int height) {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = begin(image);
        g.setPaint(new GradientPaint(0, 0, DEEP, 0, height, LIGHT));
        g.fillRect(0, 0, width, height);
        drawBook(g, width / 2.0, height * 0.42, width * 0.5);
        g.setColor(new Color(255, 255, 255, 200));
        int dots = 3;
        for (int i = 0; i < dots; i++) {
            int d = width / 28;
            int x = width / 2 + (i - 1) * d * 2 - d / 2;
            g.fillOval(x, (int) (height * 0.7), d, d);
        }
        g.dispose();
        return image;
    }

    private static BufferedImage drawThumbnail(int width, int height) {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = begin(image);
        g.setColor(PAPER);
        g.fillRect(0, 0, width, height);
        g.setColor(LIGHT);
        g.fillRect(width / 8, height / 10, width * 3 / 4, height * 3 / 10);
        g.setColor(DEEP);
        g.setStroke(new BasicStroke(2f));
        g.drawRect(0, 0, width - 1, height - 1);
        for (int line = 0; line < 5; line++) {
            int y = height / 2 + line * height / 12;
            g.drawLine(width / 8, y, width * 7 / 8, y);
        }
        g.dispose();
        return image;
    }

    // A short burst of low-passed noise with a quick rise and a long fall:
    // the rustle of a turned page. A fixed seed keeps the file the same on
    // every build.
    private static byte[] makeFlipSound(int rate, double seconds) {
        int samples = (int) (rate * seconds);
        Random random = new Random(20240611L);
        ByteBuffer data = ByteBuffer.allocate(samples * 2).order(ByteOrder.LITTLE_ENDIAN);
        double smooth = 0;
        for (int n = 0; n < samples; n++) {
            double t = (double) n / samples;
            double envelope = Math.min(1.0, t * 25) * Math.pow(1 - t, 2.5);
            double sweep = 0.15 + 0.5 * t;
            smooth += sweep * (random.nextGaussian() - smooth);
            double value = Math.max(-1, Math.min(1, smooth * envelope * 0.9));
            data.putShort((short) Math.round(value * 32767));
        }
        ByteBuffer wav = ByteBuffer.allocate(44 + samples * 2).order(ByteOrder.LITTLE_ENDIAN);
        wav.put("RIFF".getBytes()).putInt(36 + samples * 2).put("WAVE".getBytes());
        wav.put("fmt ".getBytes()).putInt(16).putShort((short) 1).putShort((short) 1)
            .putInt(rate).putInt(rate * 2).putShort((short) 2).putShort((short) 16);
        wav.put("data".getBytes()).putInt(samples * 2).put(data.array());
        return wav.array();
    }
}
