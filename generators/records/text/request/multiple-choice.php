<?php
Request::multipleChoice({{FIELD}}, {{DEFAULT}})
