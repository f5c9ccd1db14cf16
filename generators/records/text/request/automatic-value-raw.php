<?php
parseCode({{CODE}}, {{ON_INSERT}}, true)
