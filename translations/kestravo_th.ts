<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th" sourcelanguage="th">
<context>
    <name>Kestravo</name>
    <message>
        <source>ต่อจากก่อนปิดโปรแกรม: สัญญาณเตือน %1 ห้อง SMS %2 หมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>คุณต้องการออกจากโปรแกรมหรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เข้าสู่โปรแกรม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ออกจากโปรแกรม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถบันทึกการตั้งค่าได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> นาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โทรหาผู้ดูแลหลังส่ง SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> วินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>บันทึก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขผู้ดูแล (คั่นด้วย ,)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>แจ้งเมื่อไม่มีผู้รับทราบภายใน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ให้โทรศัพท์ดังนาน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถอ่านประวัติการแจ้งเตือนได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถบันทึกไฟล์ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่งออกประวัติ %1 รายการไปยัง %2 แล้ว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ลำดับเบอร์</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ครั้งที่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ผล</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>คำตอบของโมเด็ม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เลขอ้างอิง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>การเข้ารหัส</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>จำนวนส่วน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เริ่มส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ได้ผลเมื่อ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ถึงผู้รับ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ถึงผู้รับเมื่อ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ช่วงวันที่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ห้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เฉพาะที่ส่งไม่ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่งออก CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ถึง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กำลังส่งออกประวัติ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กำลังส่งออกประวัติ %1 รายการ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ห้อง %1  %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถอ่านข้อมูลสมาชิกได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เสียงเตือนปิดอยู่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่มีอุปกรณ์เสียง: สัญญาณเตือนจะไม่มีเสียง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> | รอโมเด็ม %1 หมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สถานะการณ์ปกติ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถเปิดพอร์ตรับสัญญาณเตือนได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ฐานข้อมูลสมาชิกถูกใช้งานโดยโปรแกรมอื่น กำลังลองใหม่ (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ค้นหาห้องจากข้อมูลสมาชิกที่อ่านไว้ล่าสุด เพราะอ่านฐานข้อมูลไม่ได้ (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>บันทึกประวัติการแจ้งเตือนไม่ได้ จะลองใหม่ (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (ตรวจเมื่อ %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ประวัติรอบันทึกลงฐานข้อมูล %1 รายการ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>พื้นที่ดิสก์เหลือน้อยกว่า 5% สมุดบันทึกของสถานีอาจเขียนไม่ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สมุดบันทึกของสถานีเสียหาย ย้ายไปไว้ที่ %1 และเริ่มเล่มใหม่: สิ่งที่ค้างก่อนหน้านี้อาจไม่ได้ส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สมุดบันทึกของสถานีถูกลบหรือแทนที่ขณะทำงาน สร้างใหม่จากที่สถานีเก็บไว้แล้ว เมื่อ %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สัญญาณเตือนยังไม่ได้บันทึกลงดิสก์ %1 รายการ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สมุดบันทึกของสถานีเขียนไม่ได้ หากโปรแกรมหยุดจะทำต่อไม่ได้ (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่ง SMS ทดสอบไปยังหมายเลข %1 สำเร็จ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่ง SMS ทดสอบไปยังหมายเลข %1 ไม่สำเร็จ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถเปลี่ยนการเริ่มทำงานอัตโนมัติได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (จากข้อมูลที่อ่านไว้)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (กำลังแจ้งผู้ดูแล)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (แจ้งผู้ดูแลแล้ว)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (ผู้ดูแลได้รับแล้ว)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (ต่อจากก่อนปิดโปรแกรม)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รับทราบโดย %1 เวลา %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>นำเข้าข้อมูลสมาชิก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กรุณาบันทึกข้อมูลสมาชิกที่กำลังแก้ไขก่อนนำเข้าข้อมูล</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่มีข้อมูลสมาชิกใหม่ให้นำเข้า</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>นำเข้าข้อมูลสมาชิก %1 รายการ ไม่นำเข้า %2 รายการ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถบันทึกลงฐานข้อมูลได้ ไม่มีข้อมูลใดถูกนำเข้า</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>แถว %1 ห้อง %2 %3: %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[นำเข้า] </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ไม่นำเข้า] </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;บันทึกหมายเลขห้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;ส่งข้อความ SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เครื่องมือ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ตรวจสอบโมเด็ม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>นำเข้าข้อมูลสมาชิกจากไฟล์ .mdb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เสียงเตือน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เริ่มทำงานอัตโนมัติเมื่อเปิดเครื่อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;กลับสู่เมนูหลัก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สถานการณ์ </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>มีการบุกรุก ณ ห้องหมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หยุด</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ค้นหาข้อมูล Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ค้นหา</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>บุกรุก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>มีการบุกรุก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ปกติ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สถานี</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เครื่อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ล่าสุด</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สถานะ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็ม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สัญญาณ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สัญญาณเตือนค้าง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่ตอบ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่ตอบ %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็มไม่พร้อม %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ทดสอบระบบแจ้งเตือน Kestravo สถานี %1 เวลา %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กรุณาใส่หมายเลขโทรศัพท์ตัวเลข 10 หลัก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ข้อความ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ข้อมูลสมาชิกทั้งหมด</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ค้นหาห้องหรือชื่อ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>คุณต้องการเพิ่มข้อมูลสมาชิกหรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>คุณต้องการเพิ่มเติมหรือแก้ไขข้อมูลดังกล่าวหรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>คุณต้องการลบข้อมูลดังกล่าวหรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ห้อง %1 %2 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กรุณาบันทึกหมายเลขห้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถบันทึกลงฐานข้อมูลได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ข้อมูลสมาชิกยังไม่ได้บันทึก คุณต้องการบันทึกข้อมูลดังกล่าวหรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ข้อมูลสมาชิก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เพิ่มสมาชิก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>แก้ไขข้อมูล</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>บันทึกข้อมูล</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ลบข้อมูลสมาชิก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ก่อนหน้า</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ถัดไป</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขห้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ชื่อ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>นามสกุล</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์ &lt;1&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์ &lt;2&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์สถานีตำรวจ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ข้อความในการจัดส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โทร 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โทร 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ตำรวจ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กรุณากรอกหมายเลขห้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>การบันทึกหมายเลขห้องสำเร็จ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>การบันทึกหมายเลขห้องผิดพลาด กรุณาบันทึกใหม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erorr : Kestravo</source>
        <translation>ข้อผิดพลาด : Kestravo</translation>
    </message>
    <message>
        <source>บันทึกหมายเลขห้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;ปิด</translation>
    </message>
    <message>
        <source>การบันทึกหมายเลขห้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
    <message>
        <source>ไปที่หน้าจอสัญญาณเตือน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กำลังทำการส่งข้อความ SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>การส่งข้อความ SMS เสร็จสิ้น</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขไม่ครบ 10 หลัก %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่งไม่สำเร็จ %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (ไม่ถึงผู้รับ %1 หมายเลข)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ข้อมูลผิดพลาด : เนื่องจากหมายเลขโทรศัพท์ไม่ครบ 10 หลัก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่มีหมายเลขโทรศัพท์ที่ต้องการส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สามารถส่งข้อความ SMS ไปยังหมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถส่งข้อความ SMS ไปยังหมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กำลังส่งข้อความ SMS ไปยังหมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ครั้งที่ %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (จะลองส่งอีกครั้ง)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รอโมเด็มเพื่อส่งข้อความ SMS ไปยังหมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ยกเลิกการแจ้งผู้ดูแล (รับทราบแล้ว) หมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ถึงผู้รับแล้ว หมายเลข %1 เวลา %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่งแล้วแต่ไม่ถึงผู้รับ หมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่มีหมายเลขที่ส่งได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ห้อง %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ผู้ดูแล %1 (ห้อง %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เบอร์โทรศัพท์ &lt;1&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เบอร์โทรศัพท์ &lt;2&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เบอร์โทรศัพท์สถานีตำรวจท้องที่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ผู้ดูแล</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขที่ส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ยังไม่มีการแจ้งเตือน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ว่าง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กำลังเตรียมข้อความ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รอคำตอบจากโมเด็ม อีก %1 วินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>พักก่อนส่งหมายเลขถัดไป</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รอส่งซ้ำอีก %1 วินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กำลังตรวจสอบโมเด็ม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็มไม่ตอบ รอส่ง %1 หมายเลข ลองใหม่อีก %2 วินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>กำลังอ่านผลการส่งถึงผู้รับ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รอส่งต่อ %1 รายการ: ห้อง %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่มีรายการรอส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ยังไม่มีข้อความเข้า</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ข้อความเข้าจาก %1 เวลา %2: &quot;%3&quot; %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(รับทราบสัญญาณเตือนแล้ว)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(ตอบสถานะแล้ว)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(ขอสถานะซ้ำภายในหนึ่งนาที ไม่ได้ตอบ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(ไม่ได้ดำเนินการ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่งข้อความ SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รายงานผลการส่ง SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>การส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ประวัติการแจ้งเตือน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่ง SMS ทดสอบ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ตั้งค่าการแจ้งผู้ดูแล</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ยกเลิก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ปิด</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถเปิดพอร์ตอนุกรม 1 (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ฐานข้อมูลไม่ตอบภายใน %1 วินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ใช่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่ใช่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ตกลง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erorr : Kestravo </source>
        <translation>ข้อผิดพลาด : Kestravo </translation>
    </message>
    <message>
        <source>ยังมีข้อความ SMS แจ้งเตือนที่กำลังส่งหรือรอส่งอยู่ ถ้าออกจากโปรแกรม ข้อความเหล่านั้นจะไม่ถูกส่ง คุณต้องการออกจากโปรแกรมหรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่มีสัญญาณ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>อ่อนมาก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>พอใช้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ดี</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ดีมาก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ตรวจสอบเงินคงเหลือในซิมการ์ด และหมายเลขศูนย์ข้อความ %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(ไม่ทราบ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ยังไม่ได้ตรวจสอบโมเด็ม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เครือข่ายปฏิเสธการส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็มพร้อม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็มพร้อม สัญญาณ %1/31 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (โรมมิ่ง)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็มไม่ตอบที่พอร์ตอนุกรม 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่พบซิมการ์ดในโมเด็ม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ซิมการ์ดต้องใส่รหัส PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็มยังไม่ได้ลงทะเบียนกับเครือข่าย</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็มกำลังค้นหาเครือข่าย</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เครือข่ายปฏิเสธการลงทะเบียนของซิมการ์ด</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่มีสัญญาณโทรศัพท์</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็มตอบไม่ถูกต้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โมเด็มไม่แจ้งผลการส่งถึงผู้รับ: ข้อความที่ส่งแล้วจะแสดงเพียงว่าส่งแล้ว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เมื่อไม่มีผู้กดรับทราบสัญญาณเตือนภายในเวลาที่กำหนด โปรแกรมจะส่ง SMS ไปยังหมายเลขผู้ดูแลทุกหมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ฐานข้อมูลสมาชิก %1 เปิดแบบอ่านอย่างเดียว จะไม่มีการบันทึกใด ๆ ลงไฟล์ (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ฐานข้อมูลตอบช้า แจ้งเตือนด้วยข้อมูลสมาชิกที่อ่านไว้ล่าสุด (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ฐานข้อมูลไม่รับประวัติ %1 รายการ เก็บไว้ในไฟล์ประวัติที่รอบันทึก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ทำงานต่อจากก่อนปิดโปรแกรม: สัญญาณเตือน %1 รายการ ข้อความ SMS ที่ยังไม่ได้ส่ง %2 หมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ติดต่อฐานข้อมูลกลางไม่ได้ แจ้งเตือนด้วยข้อมูลสมาชิกที่อ่านไว้ล่าสุด และยังแก้ไขข้อมูลสมาชิกไม่ได้ กำลังลองใหม่ (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไฟล์นี้มีข้อมูลสมาชิก %1 รายการ จะนำเข้า %2 รายการ
%3
คุณต้องการนำเข้าข้อมูลสมาชิกหรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ติดต่อฐานข้อมูลกลางไม่ได้ จึงยังแก้ไขข้อมูลสมาชิกไม่ได้ในขณะนี้
กรุณาลองใหม่อีกครั้งเมื่อติดต่อได้แล้ว (ดูที่แถบสถานะ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ข้อมูลสมาชิกนี้ถูกแก้ไขจากเครื่องอื่นหลังจากที่แสดงบนหน้าจอนี้
ต้องการบันทึกข้อมูลที่คุณแก้ไขทับข้อมูลนั้นหรือไม่
(ตอบ No เพื่อยกเลิกการแก้ไขและแสดงข้อมูลล่าสุด)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลข %1 ไม่ใช่ &quot;--&quot; และไม่ครบ 10 หลัก จึงจะไม่ได้รับ SMS แจ้งเตือน
คุณต้องการบันทึกหมายเลขดังกล่าวหรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เบอร์โทรศัพท์สถานีตำรวจท้องที่ &lt;3&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ข้อความจัดส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่พบพอร์ต %1 ในเครื่องนี้ ตรวจสอบสายและอะแดปเตอร์</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ผู้ใช้นี้ไม่มีสิทธิ์ใช้พอร์ต %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>พอร์ต %1 ถูกโปรแกรมอื่นใช้อยู่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>พอร์ต %1 หายไประหว่างใช้งาน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เปิดพอร์ต %1 ไม่ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไฟล์ถูกตัดกลางหน้า: ขนาด %1 ไบต์ ไม่ใช่จำนวนเต็มของหน้าละ %2 ไบต์</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>อ่านรายการตารางในไฟล์ไม่ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รายการตารางมี %1 รายการ อ่านได้ %2 รายการ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>มีตาราง sms_1 แต่อ่านโครงสร้างตารางไม่ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ตาราง sms_1 มี %1 แถว อ่านได้ %2 แถว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>อ่านแถวที่ %1 ไม่ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่สามารถอ่านไฟล์ได้ (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไฟล์นี้ไม่ใช่ฐานข้อมูล Access (.mdb)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไฟล์นี้เสียหาย ไม่ได้นำเข้าข้อมูลใด (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่พบตาราง sms_1 ในไฟล์นี้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ตาราง sms_1 ไม่มีคอลัมน์ &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ตาราง sms_1 ไม่มีข้อมูลสมาชิก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>นำเข้าแล้ว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่นำเข้า: มีข้อมูลเดียวกันอยู่แล้ว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่นำเข้า: หมายเลขห้องนี้มีข้อมูลอื่นอยู่แล้ว กรุณาตรวจสอบเอง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>นำเข้าแล้ว แต่ไม่มีหมายเลขห้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>นำเข้าแล้ว ข้อมูลยาวกว่าช่องของหน้าจอ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>นำเข้าแล้ว แต่มีหมายเลขที่ไม่ครบ 10 หลัก จะไม่ได้รับ SMS แจ้งเตือน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่นำเข้า: แถวว่าง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สถานีอื่น</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ผลการส่ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ผู้ดูแล %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่งแล้ว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่งไม่ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่มีหมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขไม่ครบ 10 หลัก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รอโมเด็ม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ถึงผู้รับแล้ว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่งแล้วแต่ไม่ถึงผู้รับ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โทรแล้ว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>โทรไม่ติด</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่ถึงผู้รับ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รอผล</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>พบสมาชิก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>พบห้องแต่ไม่มีชื่อ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่พบห้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เวลาแจ้งเตือน</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ผลการค้นหา</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สถานีตำรวจ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รับทราบเมื่อ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เวลาแจ้งเตือน (ISO 8601)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รับทราบด้วยรหัสที่ถูกต้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รหัสไม่ถูกต้อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ถูกระงับเพราะตอบรหัสผิดหลายครั้ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่มีรหัส</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไม่ได้ดำเนินการ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รับทราบโดย SMS ตอบกลับพร้อมรหัสจาก %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รับทราบที่โต๊ะ %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เวลา</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>จากหมายเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(รหัสไม่ถูกต้อง ไม่ได้รับทราบ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(เบอร์นี้ตอบรหัสผิดหลายครั้ง ถูกระงับ 15 นาที)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(ไม่มีรหัส ไม่ได้รับทราบ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ยังไม่ได้กดรับทราบสัญญาณเตือนห้อง %1 ถ้าออกจากโปรแกรม จะไม่มีการเฝ้าสัญญาณเตือนอีก คุณต้องการออกจากโปรแกรมหรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หยุดเสียงและรับทราบสัญญาณเตือนที่แสดงอยู่ (F12)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>มีสัญญาณเตือนรอรับทราบ %n ห้อง: %1 (ที่หน้าจอหลัก)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>SMS ตอบกลับ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>แจ้งสถานะสถานี</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>สัญญาณเตือนรอรับทราบ %n ห้อง: %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>กรุณาใส่ข้อความตัวเลข</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS ทดสอบ</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>ยังมีสัญญาณเตือนที่ยังไม่ได้กดรับทราบ %n ห้อง คุณต้องการกลับสู่เมนูหลักหรือไม่</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>มีสัญญาณเตือนรอรับทราบ %n ห้อง</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>และอีก %n ห้อง</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>กำลังโทรหาผู้ดูแล %1 (ห้อง %2) %3/%4 วินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>ส่งไม่ได้ %n หมายเลข: %1 (การส่งข้อความ SMS จบแล้ว)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>สถานีนี้ไม่ได้ใช้ฐานข้อมูลร่วมบนเซิร์ฟเวอร์ จึงไม่เห็นสถานีอื่น</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kestravo - สถานี %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เชื่อมต่อกับสถานี %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ขาดการเชื่อมต่อกับสถานี %1: แสดงข้อมูลล่าสุดที่ได้รับ และกำลังเชื่อมต่อใหม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>ได้ยินจากสถานีล่าสุด %n วินาทีที่แล้ว</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>ยังไม่ได้ยินจากสถานี</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ขาดการเชื่อมต่อกับสถานี %1 จึงยังทำไม่ได้ หน้าจอนี้จะเชื่อมต่อใหม่เอง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สถานีไม่รับคำสั่ง: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ยังไม่ทราบสถานะโมเด็ม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ยังมีสัญญาณเตือนที่ยังไม่รับทราบ: %1
สถานียังเฝ้าระวังและแจ้งเตือนต่อ ปิดหน้าจอนี้หรือไม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;ปิดหน้าจอ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ขาดการเชื่อมต่อกับสถานี จึงยังแก้ไขข้อมูลสมาชิกไม่ได้ในขณะนี้
หน้าจอนี้จะเชื่อมต่อใหม่เอง แล้วลองใหม่อีกครั้ง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สถานีไม่ตอบภายใน %1 วินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รับทราบ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์มีได้ไม่เกิน %1 หลัก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>เปิดพอร์ตใหม่</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รีเซ็ตโมเด็ม ครั้งที่ %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 แจ้งผู้ดูแล</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+%1 มิลลิวินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+%1 วินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+%1 นาที %2 วินาที</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>อ่านจากสาย %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>บันทึกลงดิสก์ของสถานี</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>แสดงบนจอ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ไบต์แรกถึงโมเด็ม</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ส่ง SMS แรกสำเร็จ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ถึงผู้รับรายแรก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สถานีไม่ตอบ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ห้องและสมาชิก</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ขั้น</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ผู้รับเรื่อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รับเรื่อง</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>สัญญาณเตือนที่ยังรอทุกสถานี</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>มีผู้รับเรื่องนี้แล้ว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>อ่านล่าสุด %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ยังอ่านไม่ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>แจ้งผู้ดูแลแล้ว</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>รอรับทราบ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ขาดการเชื่อมต่อกับสถานี จึงเขียนหมายเลขห้องไม่ได้</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>อีกจอหนึ่งกำลังเขียนหมายเลขห้องทางสายสัญญาณเตือนอยู่ กรุณาลองใหม่ในอีกสักครู่</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
